/*
 * Writes a new file and puts it at its destination in one step. Create or CreateInPlace opens it,
 * the caller fills it through Fd, and Commit closes it and renames it where needed. A non-empty
 * m_path marks a file still to be unlinked, so Discard undoes whatever was not committed.
 * SyncParentDirectory is a separate call, which Commit does not make.
 */
#include "platform/posix/TempFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/posix/HostDirectory.h"

namespace setup::posix {
namespace {

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A hidden name beside the destination that no other writer picks at the same time.
std::string TemporaryName(const std::string& destination, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%ld.%u.%lx.tmp", static_cast<long>(getpid()), counter++ + attempt,
                  static_cast<unsigned long>(now.tv_nsec));
    // Keep the name within NAME_MAX however long the destination's name is.
    std::string path = ParentDirectory(destination);
    if (path.back() != '/') path.push_back('/');
    path.push_back('.');
    // The dot, 160 bytes of name and at most 63 of suffix make 224, below NAME_MAX's 255.
    path.append(NameOf(destination), 0, 160);
    path.append(suffix);
    return path;
}

}  // namespace

TempFile::~TempFile() { Discard(); }

bool TempFile::Create(const std::string& destination, unsigned mode) {
    Discard();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string path = TemporaryName(destination, attempt);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            m_fd = fd;
            m_path = std::move(path);
            m_destination = destination;
            return true;
        }
        // Only a name already taken is worth another attempt.
        if (errno != EEXIST) return false;
    }
    return false;
}

bool TempFile::CreateInPlace(const std::string& destination, unsigned mode) {
    Discard();
    // O_EXCL proves the file is new, so Discard may unlink it without losing older content.
    const int fd = open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) return false;
    m_fd = fd;
    m_path = destination;
    m_destination = destination;
    return true;
}

bool TempFile::Commit(Durability durability) {
    if (m_fd < 0) return false;
    // Flushed before the rename, or a crash could leave the destination's name on incomplete data.
    bool ok = durability == Durability::kNone || fsync(m_fd) == 0;
    // close stands first so that it runs even after a failed flush.
    ok = (close(m_fd) == 0) && ok;
    m_fd = -1;
    ok = ok && (m_path == m_destination || rename(m_path.c_str(), m_destination.c_str()) == 0);
    if (!ok) {
        Discard();
        return false;
    }
    // Made in place, m_path is the destination itself: left set, the destructor would delete the
    // finished file.
    m_path.clear();
    return true;
}

void TempFile::Discard() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_path.empty()) {
        unlink(m_path.c_str());
        m_path.clear();
    }
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // After 4 of 10 bytes, the next write starts at byte 4 with 6 left.
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

void SyncParentDirectory(const std::string& path) {
    const int fd = open(ParentDirectory(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failures here go unreported to the caller.
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace setup::posix
