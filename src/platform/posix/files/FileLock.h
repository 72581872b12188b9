#pragma once
// Advisory locks on whole files, held by an open file description (fcntl's OFD locks):
// every descriptor of that description shares the lock, it ends when the last of them is
// closed, and file systems that pass locks on to a server (NFS, SMB) show it to other hosts.
#include <string>

namespace setup::posix {

enum class LockState {
    kHeld,         // taken
    kBusy,         // another open file description holds a lock that conflicts
    kUnsupported,  // the file system keeps no locks
    kFailed,       // any other failure; errno tells
};

// Takes a lock on the whole file open as fd: exclusive (fd open for writing) or shared
// (fd open for reading); waiting for it when wait, else kBusy at once.
LockState LockWholeFile(int fd, bool exclusive, bool wait);

// An exclusive lock for the replacing of one file by several processes, held on a lock
// file beside it ("<file>.lock"), which is removed again when the lock is let go. A
// process that waited for the lock on a lock file that was removed meanwhile tries again
// on the new one, so that only one process ever holds the lock. A process killed while
// holding it leaves the lock file behind; the lock itself ends with the process, and the
// next writer takes the file over and removes it.
class ReplacementLock {
public:
    // Waits for the lock on path; Held() tells whether it was taken (errno tells why not).
    explicit ReplacementLock(std::string path);
    ~ReplacementLock();  // removes the lock file, then lets the lock go
    ReplacementLock(const ReplacementLock&) = delete;
    ReplacementLock& operator=(const ReplacementLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    std::string m_path;
    int m_fd = -1;
};

}  // namespace setup::posix
