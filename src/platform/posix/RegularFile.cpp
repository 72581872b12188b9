#include "platform/posix/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace setup::posix {
namespace {

// Non-blocking as well, so that a file under a lease another process holds is refused
// instead of waited for.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

int OpenRegularFile(const std::string& hostPath, struct stat* status) {
    // A path descriptor only names the file: opening one has no effect on what is there.
    const int pathFd = open(hostPath.c_str(), O_PATH | O_CLOEXEC);
    if (pathFd < 0) return -1;
    struct stat seen {};
    if (fstat(pathFd, &seen) != 0) {
        const int error = errno;
        close(pathFd);
        errno = error;
        return -1;
    }
    if (!S_ISREG(seen.st_mode)) {
        close(pathFd);
        errno = S_ISDIR(seen.st_mode) ? EISDIR : ENXIO;
        return -1;
    }
    // Opened for reading through the descriptor, so that it is the file just looked at.
    char proc[48];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", pathFd);
    int fd = open(proc, kReadFlags);
    int error = errno;
    if (fd < 0 && error == ENOENT) {
        // No /proc: by name again, and only if the name still leads to the same file.
        fd = open(hostPath.c_str(), kReadFlags);
        error = errno;
        struct stat opened {};
        if (fd >= 0 && (fstat(fd, &opened) != 0 || !SameFile(opened, seen))) {
            close(fd);
            fd = -1;
            error = ENXIO;
        }
    }
    close(pathFd);
    if (fd < 0) {
        errno = error;
        return -1;
    }
    if (status) *status = seen;
    return fd;
}

}  // namespace setup::posix
