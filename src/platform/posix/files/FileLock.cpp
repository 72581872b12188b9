#include "platform/posix/files/FileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace setup::posix {

LockState LockWholeFile(int fd, bool exclusive, bool wait) {
    struct flock lock {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;  // start 0, length 0: the whole file, however it grows
    while (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0) {
        switch (errno) {
            case EINTR: continue;
            case EAGAIN:
            case EACCES: return LockState::kBusy;
            case ENOLCK:
            case EOPNOTSUPP: return LockState::kUnsupported;
            default: return LockState::kFailed;
        }
    }
    return LockState::kHeld;
}

ReplacementLock::ReplacementLock(std::string path) : m_path(std::move(path)) {
    for (;;) {
        const int fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (fd < 0) return;
        if (LockWholeFile(fd, true, true) != LockState::kHeld) {
            const int error = errno;
            close(fd);
            errno = error;
            return;
        }
        // Held on the file that still has the name: the lock is ours. Otherwise its
        // holder removed it while this process waited; the next attempt takes the new one.
        struct stat held {};
        struct stat named {};
        const bool stillNamed = fstat(fd, &held) == 0 && lstat(m_path.c_str(), &named) == 0;
        if (stillNamed && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_fd = fd;
            return;
        }
        const int error = errno;
        close(fd);
        if (!stillNamed && error != ENOENT) {
            errno = error;
            return;
        }
    }
}

ReplacementLock::~ReplacementLock() {
    if (m_fd < 0) return;
    // Removed while still held, so that no one can take the lock on it any more.
    unlink(m_path.c_str());
    close(m_fd);
}

}  // namespace setup::posix
