#include "platform/posix/files/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace setup::posix {
namespace {

// Non-blocking, so that neither a fifo put in the file's place in the moment between the
// look and the open, nor a file under a lease another process holds, is waited for.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

int OpenRegularFile(const std::string& hostPath, struct stat* status) {
    // Looked at first: what is not a regular file is never opened.
    struct stat seen {};
    if (stat(hostPath.c_str(), &seen) != 0) return -1;
    if (!S_ISREG(seen.st_mode)) {
        errno = S_ISDIR(seen.st_mode) ? EISDIR : ENXIO;
        return -1;
    }
    const int fd = open(hostPath.c_str(), kReadFlags);
    if (fd < 0) return -1;
    // And only the file looked at is read.
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !SameFile(opened, seen)) {
        close(fd);
        errno = ENXIO;
        return -1;
    }
    if (status) *status = opened;
    return fd;
}

}  // namespace setup::posix
