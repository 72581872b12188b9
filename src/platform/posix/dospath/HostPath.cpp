/*
 * Cuts a path at its last slash, purely as text: "/a/b/" gives "/a/b", not "/a".
 */
#include "platform/posix/dospath/HostPath.h"

namespace setup::posix {

std::string ParentDirectory(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace setup::posix
