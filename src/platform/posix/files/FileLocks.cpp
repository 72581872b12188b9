/*
 * Maps the outcome of one fcntl lock request to a LockState, leaving errno as fcntl set it.
 */
#include "platform/posix/files/FileLocks.h"

#include <fcntl.h>

#include <cerrno>

namespace setup::posix {

LockState LockWholeFile(int fd, bool exclusive, bool wait) {
    struct flock lock {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;  // start 0, length 0: the whole file, however it grows
    while (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0) {
        switch (errno) {
            // A signal ended the wait: continue re-evaluates the loop condition, which asks for
            // the lock again.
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

}  // namespace setup::posix
