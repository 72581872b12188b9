/*
 * Makes a missing directory chain by recursing up to the nearest existing ancestor and creating
 * downwards, telling the kept names about each directory made.
 */
#include "platform/posix/dospath/HostDirectory.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/posix/dospath/HostPath.h"
#include "platform/posix/dospath/NameCache.h"

namespace setup::posix {

bool MakeHostDirectories(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const std::string parent = ParentDirectory(path);
    if (parent != path && parent != "." && !MakeHostDirectories(parent)) return false;
    if (mkdir(path.c_str(), 0777) == 0) {
        NoteNameAdded(path);
        NoteDirectoryMade(path);
        return true;
    }
    // Something else may have made it since the stat above, which counts as success if it is a
    // directory.
    return errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace setup::posix
