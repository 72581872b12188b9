/*
 * Keeps one process-wide set of platform pointers, which a scoped object replaces and later
 * restores.
 */
#include "platform/Platform.h"

namespace setup {

Platform& Sys() {
    static Platform platform;
    return platform;
}

ScopedPlatform::ScopedPlatform(const Platform& platform) : m_previous(Sys()) { Sys() = platform; }

ScopedPlatform::~ScopedPlatform() { Sys() = m_previous; }

}  // namespace setup
