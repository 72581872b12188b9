#pragma once
// An exclusive lock for the replacing of one file by several processes, held on a lock
// file beside it ("<file>.lock"), which is removed again when the lock is let go. A
// process that waited for the lock on a lock file that was removed meanwhile tries again
// on the new one, so that only one process ever holds the lock. A process killed while
// holding it leaves the lock file behind; the lock itself ends with the process, and the
// next writer takes the file over and removes it.
#include <string>

namespace setup::posix {

class LockFile {
public:
    // Waits for the lock on path; Held() tells whether it was taken (errno tells why not).
    explicit LockFile(std::string path);
    ~LockFile();  // removes the lock file, then lets the lock go
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    std::string m_path;
    int m_fd = -1;
};

}  // namespace setup::posix
