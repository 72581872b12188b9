#include "platform/posix/files/TempFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/posix/files/FileLock.h"
#include "platform/posix/dospath/HostPath.h"
#include "platform/posix/files/TemporaryName.h"

namespace setup::posix {
namespace {

std::atomic<bool> g_unnamedUsable{true};
std::atomic<bool> g_linkThroughProc{false};

// The directory part of a path relative to a directory descriptor ("." for a bare name).
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : ParentDirectory(path);
}

// Gives the file without a name open as fd the name path. Kernels before 6.10 allow this
// through the descriptor itself only to privileged callers (ENOENT otherwise); its /proc
// entry works for everyone, and is used from then on.
bool LinkUnnamed(int fd, int directory, const std::string& path) {
    if (!g_linkThroughProc.load(std::memory_order_relaxed)) {
        if (linkat(fd, "", directory, path.c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno != ENOENT && errno != EPERM) return false;
    }
    char proc[48];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, proc, directory, path.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
    g_linkThroughProc = true;
    return true;
}

}  // namespace

bool UnnamedFilesUsable() { return g_unnamedUsable.load(std::memory_order_relaxed); }

TempFile::~TempFile() { Discard(); }

bool TempFile::Create(int directoryFd, const std::string& destination, unsigned mode, Kind kind) {
    Discard();
    m_directory = directoryFd;
    m_destination = destination;
    m_unnamed = false;
    m_replacing = kind == Kind::kReplacing;
    if (UnnamedFilesUsable()) {
        const int fd = openat(directoryFd, DirectoryOf(destination).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            m_fd = fd;
            m_unnamed = true;
            // No one else can reach it yet; locked for the moment it gets a temporary name.
            return HoldLock(false);
        }
        // Not offered by this file system (or kernel): a named file instead.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            // A directory removed meanwhile may refuse with EPERM (ext4): told as ENOENT.
            if (errno == EPERM && DirectoryGone()) errno = ENOENT;
            return false;
        }
    }
    return CreateNamed(mode);
}

bool TempFile::Create(const std::string& destination, unsigned mode) {
    return Create(AT_FDCWD, destination, mode, Kind::kReplacing);
}

bool TempFile::CreateNamed(unsigned mode) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string path = TemporaryName(m_destination, attempt);
        const int fd = openat(m_directory, path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = std::move(path);
            if (HoldLock(true)) return true;
            if (errno != ENOENT) return false;
            continue;  // removed as dead before the lock was taken: another name
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool TempFile::Commit(Durability durability) {
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    bool ok = (durability == Durability::kNone || fsync(m_fd) == 0) && Publish();
    int error = ok ? 0 : errno;
    // A named file is closed before it takes the name, so that an error reported only
    // when closing keeps it from replacing the destination.
    if (close(m_fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    m_fd = -1;
    if (ok && !m_temporary.empty() &&
        renameat(m_directory, m_temporary.c_str(), m_directory, m_destination.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok) ReleaseLock();
    if (!ok) {
        Discard();
        errno = error;
        return false;
    }
    m_temporary.clear();
    return true;
}

// For a file without a name: links it under the destination's name when that is free,
// else under a hidden name to be renamed over the destination at once; a file made to
// replace another goes the second way straight away. A named file has nothing to do here.
bool TempFile::Publish() {
    if (!m_unnamed) return true;
    if (!m_replacing && LinkUnnamed(m_fd, m_directory, m_destination)) return true;
    if (m_replacing || errno == EEXIST) {
        for (unsigned attempt = 0; attempt < 100; ++attempt) {
            std::string path = TemporaryName(m_destination, attempt);
            if (LinkUnnamed(m_fd, m_directory, path)) {
                m_temporary = std::move(path);
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }
    if (errno == ENOENT || errno == EPERM) {
        // Either the directory has gone, or no way of linking works here.
        const bool gone = DirectoryGone();
        if (!gone) g_unnamedUsable = false;
        errno = gone ? ENOENT : EOPNOTSUPP;
    }
    return false;
}

bool TempFile::DirectoryGone() const {
    struct stat st {};
    return fstatat(m_directory, DirectoryOf(m_destination).c_str(), &st, 0) != 0 || st.st_nlink == 0;
}

void TempFile::Discard() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        unlinkat(m_directory, m_temporary.c_str(), 0);
        m_temporary.clear();
    }
    ReleaseLock();
}

bool TempFile::HoldLock(bool named) {
    // A second descriptor of the same open file holds the lock, so that the file stays
    // locked after the first is closed, until it has taken the destination's name.
    m_lockFd = fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (m_lockFd < 0) {
        Discard();
        return false;
    }
    // Waits while the cleaner of another run looks at the file. A file system without
    // locks leaves it unlocked: no cleaner can then prove it dead either.
    const LockState state = LockWholeFile(m_lockFd, true, true);
    if (state == LockState::kFailed) {
        const int error = errno;
        Discard();
        errno = error;
        return false;
    }
    if (!named) return true;
    // The cleaner may have taken a new file for a dead one before it was locked.
    struct stat held {};
    struct stat byName {};
    if (fstat(m_fd, &held) == 0 && fstatat(m_directory, m_temporary.c_str(), &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
        held.st_dev == byName.st_dev && held.st_ino == byName.st_ino) {
        return true;
    }
    m_temporary.clear();  // the name is no longer this file's
    Discard();
    errno = ENOENT;
    return false;
}

void TempFile::ReleaseLock() {
    if (m_lockFd < 0) return;
    close(m_lockFd);
    m_lockFd = -1;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

void SyncParentDirectory(const std::string& path) {
    const int fd = open(ParentDirectory(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace setup::posix
