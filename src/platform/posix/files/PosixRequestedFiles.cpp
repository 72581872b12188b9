/*
 * Reads a named file whole up to a size limit, or replaces it through a temporary file beside it.
 * Reading reports why it failed as a state and hands out bytes only on full success. Replacing
 * gives up at the first step that fails, before the temporary file takes the name.
 */
#include "platform/posix/files/PosixRequestedFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/files/RegularFile.h"
#include "platform/posix/files/TempFile.h"

namespace setup::posix {

IRequestedFiles::State PosixRequestedFiles::Read(const std::string& hostPath, size_t limit, std::string& bytes) {
    bytes.clear();
    struct stat status {};
    const int fd = OpenRegularFile(hostPath, &status);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return State::kMissing;
        if (errno == EISDIR || errno == ENXIO) return State::kNotRegular;
        return State::kUnreadable;
    }
    State state = State::kRead;
    // The limit itself is still allowed: with a limit of 100, a file of 100 bytes is read and one
    // of 101 is refused without reading.
    if (static_cast<unsigned long long>(status.st_size) > limit) state = State::kTooLarge;
    char buffer[65536];
    while (state == State::kRead) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) state = State::kUnreadable;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.size() > limit) state = State::kTooLarge;  // it grew meanwhile
    }
    ::close(fd);
    if (state != State::kRead) bytes.clear();
    return state;
}

bool PosixRequestedFiles::Replace(const std::string& hostPath, const std::string& bytes) {
    struct stat status {};
    // A missing file passes, as does a link. A folder, fifo or device is refused, because a rename
    // would put a plain file in place of a fifo or device.
    if (lstat(hostPath.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) return false;
    TempFile out;
    if (!out.Create(AT_FDCWD, hostPath, 0644, TempFile::Kind::kReplacing)) return false;
    if (!WriteAll(out.Fd(), bytes.data(), bytes.size())) return false;
    if (!out.Commit(TempFile::Durability::kFlushed)) return false;
    SyncParentDirectory(hostPath);
    return true;
}

}  // namespace setup::posix
