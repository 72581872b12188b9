/*
 * Opens a directory below a base by walking one component at a time, each relative to the
 * descriptor of the one before, so directories already passed are not looked up by path again.
 * Links are followed only when root or the effective user owns them. Missing components are made
 * on request and reported to the name cache and the stale-file bookkeeping. The caller owns the
 * returned descriptor; -1 leaves the reason in errno.
 */
#include "platform/posix/dospath/TargetDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/posix/dospath/NameCache.h"
#include "platform/posix/files/StaleTempFiles.h"

namespace setup::posix {
namespace {

// O_PATH descriptors serve as starting points for openat and fstatat, not for reading entries, so
// search permission on the path is enough.
constexpr int kPathFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

void CloseKeepingErrno(int fd) {
    const int error = errno;
    close(fd);
    errno = error;
}

// Opens the entry name of the directory open as parent, a directory or a link to one
// that may be followed. made tells whether it had to be made.
int OpenComponent(int parent, const std::string& name, bool make, bool& made) {
    made = false;
    // Mostly a plain directory: one call.
    int fd = openat(parent, name.c_str(), kPathFlags | O_NOFOLLOW);
    // A link fails here with ENOTDIR or ELOOP, as a plain file does with ENOTDIR; the status check
    // further down separates them.
    if (fd >= 0 || (errno != ENOTDIR && errno != ELOOP && errno != ENOENT)) return fd;
    if (errno == ENOENT) {
        if (!make) return -1;
        if (mkdirat(parent, name.c_str(), 0777) == 0) made = true;
        else if (errno != EEXIST) return -1;
        fd = openat(parent, name.c_str(), kPathFlags | O_NOFOLLOW);
        if (fd >= 0 || (errno != ENOTDIR && errno != ELOOP)) return fd;
    }
    struct stat link {};
    if (fstatat(parent, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    if (!S_ISLNK(link.st_mode)) {
        errno = ENOTDIR;
        return -1;
    }
    if (!LinkOwnerTrusted(link.st_uid)) {
        errno = EACCES;
        return -1;
    }
    fd = openat(parent, name.c_str(), kPathFlags);
    if (fd < 0) return -1;
    // The link followed must be the one looked at, not one put in its place meanwhile.
    struct stat again {};
    if (fstatat(parent, name.c_str(), &again, AT_SYMLINK_NOFOLLOW) != 0 || again.st_dev != link.st_dev ||
        again.st_ino != link.st_ino) {
        close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

}  // namespace

bool LinkOwnerTrusted(uid_t uid) { return uid == 0 || uid == geteuid(); }

int OpenDirectoryBelow(const std::string& base, const std::string& path, bool make) {
    std::string_view rest(path);
    if (!rest.starts_with(base)) {
        errno = EINVAL;
        return -1;
    }
    rest.remove_prefix(base.size());
    // The prefix must end at a component boundary: base "/a" accepts "/a/b" but refuses "/ab".
    if (!rest.empty() && rest.front() != '/' && base != "/") {
        errno = EINVAL;
        return -1;
    }
    int fd = open(base.c_str(), kPathFlags);
    if (fd < 0) return -1;
    std::string walked = base;
    while (!rest.empty()) {
        while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
        const size_t end = rest.find('/');
        const std::string name(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
        if (name.empty()) break;
        bool made = false;
        const int next = OpenComponent(fd, name, make, made);
        // The parent is closed whether or not the step succeeded, and errno must still hold
        // OpenComponent's reason for the return below.
        CloseKeepingErrno(fd);
        if (next < 0) return -1;
        fd = next;
        if (walked.empty() || walked.back() != '/') walked.push_back('/');
        walked += name;
        if (made) {
            // Order matters: the name goes into the parent's listing first, because keeping the
            // new directory may push the parent's entry out.
            NoteNameAdded(walked);
            NoteDirectoryMade(walked);
            NoteFreshDirectory(walked);
        }
    }
    return fd;
}

}  // namespace setup::posix
