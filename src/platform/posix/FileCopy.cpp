#include "platform/posix/FileCopy.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/HostDirectory.h"
#include "platform/posix/NameCache.h"
#include "platform/posix/TempFile.h"

namespace setup::posix {
namespace {

constexpr size_t kChunk = 1 << 30;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Each step copies from the current offsets of both files, so a later method carries on
// where an earlier one stopped. A method that fails, or that delivers nothing although the
// source is not empty (some file systems do), hands over to the next one; plain read and
// write decide in the end.
enum class Step { kDone, kFallBack };

Step CopyFileRange(int in, int out, bool sourceNotEmpty) {
    bool copiedAny = false;
    for (;;) {
        const ssize_t n = copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
        if (n > 0) {
            copiedAny = true;
            continue;
        }
        if (n == 0) return (copiedAny || !sourceNotEmpty) ? Step::kDone : Step::kFallBack;
        if (errno != EINTR) return Step::kFallBack;
    }
}

Step SendFile(int in, int out, bool sourceNotEmpty) {
    bool copiedAny = false;
    for (;;) {
        const ssize_t n = sendfile(out, in, nullptr, kChunk);
        if (n > 0) {
            copiedAny = true;
            continue;
        }
        if (n == 0) return (copiedAny || !sourceNotEmpty) ? Step::kDone : Step::kFallBack;
        if (errno != EINTR) return Step::kFallBack;
    }
}

bool ReadWrite(int in, int out) {
    std::vector<char> buffer(128 * 1024);
    for (;;) {
        const ssize_t n = read(in, buffer.data(), buffer.size());
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (!WriteAll(out, buffer.data(), static_cast<size_t>(n))) return false;
    }
}

bool CopyData(int in, int out, bool sourceNotEmpty) {
    if (CopyFileRange(in, out, sourceNotEmpty) == Step::kDone) return true;
    if (SendFile(in, out, sourceNotEmpty) == Step::kDone) return true;
    return ReadWrite(in, out);
}

// The process's file mode creation mask, read without changing it; none when unknown.
std::optional<mode_t> CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return std::nullopt;
}

}  // namespace

bool CopyHostFile(const std::string& source, const std::string& destination, const struct stat* sourceStatus) {
    // Non-blocking, so that a fifo under the name cannot hold the open; it is refused below.
    FileDescriptor in(open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (in.Get() < 0) return false;
    struct stat st {};
    if (sourceStatus) st = *sourceStatus;
    else if (fstat(in.Get(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) return false;
    if (destination.empty() || destination.back() == '/') return false;

    // Made with the source's permission bits at once; changed afterwards only when the
    // creation mask (read once) took some away. A new file is written under its own name
    // (and removed again on failure); an existing one is replaced by renaming a complete
    // copy over it, so it stays as it was until then. The directories are made only when
    // the first attempt finds them missing.
    static const std::optional<mode_t> umask = CurrentUmask();
    const mode_t mode = st.st_mode & 0777;
    TempFile out;
    const auto create = [&] {
        return out.CreateInPlace(destination, mode) || (errno == EEXIST && out.Create(destination, mode));
    };
    if (!create() && !(errno == ENOENT && MakeHostDirectories(ParentDirectory(destination)) && create())) {
        return false;
    }
    if (!CopyData(in.Get(), out.Fd(), st.st_size > 0)) return false;
    if ((!umask || (mode & *umask) != 0) && fchmod(out.Fd(), mode) != 0) return false;
    const timespec times[2] = {{0, UTIME_NOW}, st.st_mtim};
    if (futimens(out.Fd(), times) != 0) return false;
    // Not flushed file by file: that would make an installation of many small files many
    // times slower than a plain copy. A failed copy still never leaves a partial file under
    // the destination's name.
    if (!out.Commit(TempFile::Durability::kNone)) return false;
    NoteNameAdded(destination);
    return true;
}

}  // namespace setup::posix

