#include "platform/posix/files/FileCopy.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/dospath/DestinationPath.h"
#include "platform/posix/dospath/DosPath.h"
#include "platform/posix/dospath/NameCache.h"
#include "platform/posix/files/RegularFile.h"
#include "platform/posix/files/TempFile.h"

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
// where an earlier one stopped, and adds what it copied to copied. A step ends when it has
// copied the size the source had when it was opened, or earlier when the source ends. A
// method that fails, or that delivers nothing although the source is not empty (some file
// systems do), hands over to the next one; plain read and write decide in the end.
enum class Step { kDone, kFallBack };

template <typename Transfer>
Step CopyWith(Transfer transfer, off_t size, off_t& copied) {
    bool copiedAny = false;
    for (;;) {
        const size_t wanted = copied < size ? static_cast<size_t>(std::min<off_t>(size - copied, kChunk)) : kChunk;
        const ssize_t n = transfer(wanted);
        if (n > 0) {
            copiedAny = true;
            copied += n;
            // Done at the size the source had when it was opened: no call to find its end.
            if (copied == size) return Step::kDone;
            continue;
        }
        if (n == 0) return (copiedAny || size == 0) ? Step::kDone : Step::kFallBack;
        if (errno != EINTR) return Step::kFallBack;
    }
}

// Reads to the end of the source (or to the size it had at its opening and one read
// beyond, when that read finds more), adding to copied.
// With a fingerprinter, it is given every byte read.
bool ReadWrite(int in, int out, off_t size, off_t& copied, CFingerprinter* fingerprinter = nullptr) {
    // Made once per thread for all its copies.
    thread_local std::vector<char> buffer(128 * 1024);
    for (;;) {
        const ssize_t n = read(in, buffer.data(), buffer.size());
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (!WriteAll(out, buffer.data(), static_cast<size_t>(n))) return false;
        if (fingerprinter) fingerprinter->Update(buffer.data(), static_cast<size_t>(n));
        copied += n;
        if (copied > size) return true;
    }
}

// Copies the source's data; copied tells how many bytes were read. False on an error. A copy
// that is to be fingerprinted goes through the program's own buffer, where the bytes can be
// seen; the kernel's copy calls never show them.
bool CopyData(int in, int out, off_t size, off_t& copied, CFingerprinter* fingerprinter) {
    copied = 0;
    if (fingerprinter) return ReadWrite(in, out, size, copied, fingerprinter);
    const auto copyFileRange = [&](size_t n) { return copy_file_range(in, nullptr, out, nullptr, n, 0); };
    if (CopyWith(copyFileRange, size, copied) == Step::kDone) return true;
    const auto sendFile = [&](size_t n) { return sendfile(out, in, nullptr, n); };
    if (CopyWith(sendFile, size, copied) == Step::kDone) return true;
    return ReadWrite(in, out, size, copied);
}

// Whether what was read is the file that was opened, whole: as many bytes as it had when it
// was opened, and its length and modification time still those of then. A file cut short,
// grown or rewritten while it was read (a share whose file is being replaced) fails.
bool ReadWhole(int in, const struct stat& opened, off_t copied) {
    struct stat now {};
    if (copied != opened.st_size || fstat(in, &now) != 0) return false;
    return now.st_size == opened.st_size && now.st_mtim.tv_sec == opened.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == opened.st_mtim.tv_nsec;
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

// Opens the source, a regular file, for reading (see RegularFile.h). The name as given is
// tried first; only when it is not there are its components looked up without regard to case.
int OpenSource(const std::string& dosPath, struct stat& status) {
    const auto exact = ExactHostPath(dosPath);
    if (!exact) return -1;
    const int fd = OpenRegularFile(*exact, &status);
    if (fd >= 0 || (errno != ENOENT && errno != ENOTDIR)) return fd;
    const auto resolved = ResolveDosPath(dosPath);
    return resolved && resolved->exists ? OpenRegularFile(resolved->path, &status) : -1;
}

// Creates the file that is to become the destination. Its directory is looked up again,
// and made with any missing parents, only when the first attempt finds it missing.
bool CreateFor(const std::string& dosPath, mode_t mode, Lookup lookup, std::optional<Destination>& destination,
               TempFile& out) {
    const auto create = [&] {
        const auto kind = destination->nameTaken ? TempFile::Kind::kReplacing : TempFile::Kind::kNew;
        return out.Create(destination->DirectoryFd(), destination->RelativePath(), mode, kind);
    };
    destination = PlaceDestination(dosPath, lookup);
    if (!destination) return false;
    if (destination->handle) {
        if (create()) return true;
        if (errno != ENOENT) return false;
    }
    destination = PlaceDestination(dosPath, Lookup::kMake);
    return destination && destination->handle && create();
}

}  // namespace

bool CopyDosFile(const std::string& source, const std::string& destination, Fingerprint* fingerprint) {
    struct stat st {};
    FileDescriptor in(OpenSource(source, st));
    if (in.Get() < 0) return false;

    // Made with the source's permission bits at once; changed afterwards only when the
    // creation mask (read once) took some away.
    static const std::optional<mode_t> umask = CurrentUmask();
    const mode_t mode = st.st_mode & 0777;
    // Done again, from the start, when the directory turned out to have gone by the time
    // the copy was to take its name (it is then looked up and made again), or when a file
    // without a name could not be given one here.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0 && lseek(in.Get(), 0, SEEK_SET) != 0) return false;
        std::optional<Destination> made;
        TempFile out;  // declared after made: closed and cleaned up while its directory is open
        if (!CreateFor(destination, mode, attempt == 0 ? Lookup::kKept : Lookup::kFresh, made, out)) return false;
        off_t copied = 0;
        std::optional<CFingerprinter> fingerprinter;
        if (fingerprint) fingerprinter.emplace();
        if (!CopyData(in.Get(), out.Fd(), st.st_size, copied, fingerprinter ? &*fingerprinter : nullptr)) return false;
        if ((!umask || (mode & *umask) != 0) && fchmod(out.Fd(), mode) != 0) return false;
        const timespec times[2] = {{0, UTIME_NOW}, st.st_mtim};
        if (futimens(out.Fd(), times) != 0) return false;
        // Checked last, just before the name is taken: the later the look, the less can
        // change unseen.
        if (!ReadWhole(in.Get(), st, copied)) {
            errno = ESTALE;
            return false;
        }
        // Not flushed file by file: that would make an installation of many small files
        // many times slower than a plain copy.
        if (out.Commit(TempFile::Durability::kNone)) {
            if (!made->nameTaken) NoteNameAdded(made->directory, made->dosName, made->name);
            if (fingerprint) *fingerprint = fingerprinter->Result();
            return true;
        }
        if (errno != ENOENT && errno != EOPNOTSUPP) return false;
    }
    return false;
}

}  // namespace setup::posix
