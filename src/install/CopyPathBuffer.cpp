#include "install/CopyPathBuffer.h"

#include <cstring>

namespace setup {

CCopyPathBuffer::CCopyPathBuffer() { std::memset(m_sz, 0, sizeof m_sz); }

bool CCopyPathBuffer::Set(const std::string& path) {
    // An embedded NUL would silently shorten the path the copy sees: refuse it as well.
    const bool fits = path.size() <= kMaxPath && path.find('\0') == std::string::npos;
    const std::size_t length = fits ? path.size() : 0;
    std::memcpy(m_sz, path.data(), length);
    m_sz[length] = '\0';
    m_sz[length + 1] = '\0';
    return fits;
}

}  // namespace setup
