#pragma once
// Advisory locks on whole files, held by an open file description (fcntl's OFD locks):
// every descriptor of that description shares the lock, it ends when the last of them is
// closed, and file systems that pass locks on to a server (NFS, SMB) show it to other hosts.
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

}  // namespace setup::posix
