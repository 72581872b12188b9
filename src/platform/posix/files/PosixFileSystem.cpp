#include "platform/posix/files/PosixFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/Cp1252.h"
#include "base/PathText.h"
#include "platform/posix/dospath/DestinationPath.h"
#include "platform/posix/dospath/DirectorySearch.h"
#include "platform/posix/dospath/DosPath.h"
#include "platform/posix/files/FileCopy.h"
#include "platform/posix/dospath/HostDirectory.h"
#include "platform/posix/dospath/HostPath.h"
#include "platform/posix/files/LockedFileReader.h"
#include "platform/posix/dospath/NameCache.h"
#include "platform/posix/registry/RegistryFile.h"
#include "platform/posix/files/SourceKind.h"
#include "platform/posix/files/StaleTempFiles.h"
#include "platform/posix/files/TempFile.h"

namespace setup::posix {
namespace {

// Adds u+w to a file opened as an O_PATH descriptor, through its /proc entry (fchmod does
// not take such a descriptor), so the name cannot be swapped for a link in between.
bool MakeOwnerWritable(int pathFd, mode_t mode, const Destination& destination) {
    if (mode & S_IWUSR) return true;
    const std::string procPath = "/proc/self/fd/" + std::to_string(pathFd);
    if (chmod(procPath.c_str(), (mode & 07777) | S_IWUSR) == 0) return true;
    if (errno != ENOENT) return false;
    // No /proc: check the name again and change it by name.
    struct stat st {};
    const int dir = destination.DirectoryFd();
    const char* name = destination.RelativePath().c_str();
    if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode)) return false;
    return fchmodat(dir, name, (st.st_mode & 07777) | S_IWUSR, 0) == 0;
}

constexpr size_t kCompareBlock = 128 * 1024;

// A regular file opened for reading, never through a link at its last component.
class ReadFd {
public:
    // The path as given is opened first: a file that is there under its exact name costs
    // no look-up beyond the open. Only when it is not is its name matched without regard
    // to case.
    explicit ReadFd(const std::string& dosPath) {
        const std::optional<std::string> exact = ExactHostPath(std::string_view(dosPath));
        if (exact && OpenHost(*exact)) return;
        if (exact && errno != ENOENT && errno != ENOTDIR) return;
        const std::optional<std::string> host = ToHostPath(dosPath);
        if (host && (!exact || *host != *exact)) OpenHost(*host);
    }
    ~ReadFd() {
        if (m_fd >= 0) close(m_fd);
    }
    ReadFd(const ReadFd&) = delete;
    ReadFd& operator=(const ReadFd&) = delete;
    bool Open() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    // The file's status as it was opened.
    const struct stat& Status() const { return m_status; }
    // Fills the block with up to want bytes, as far as the file goes; false on a read error.
    bool Fill(char* block, size_t& filled, size_t want = kCompareBlock) {
        filled = 0;
        while (filled < want) {
            const ssize_t n = read(m_fd, block + filled, want - filled);
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            filled += static_cast<size_t>(n);
        }
        return true;
    }

private:
    bool OpenHost(const std::string& path) {
        m_fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0) return false;
        if (fstat(m_fd, &m_status) == 0 && S_ISREG(m_status.st_mode)) return true;
        close(m_fd);
        m_fd = -1;
        errno = EINVAL;  // there, but no regular file: not looked up again
        return false;
    }

    int m_fd = -1;
    struct stat m_status {};
};

}  // namespace

thread_local std::optional<PosixFileSystem::Status> PosixFileSystem::m_lastStatus;

std::unique_ptr<IDirectorySearch> PosixFileSystem::FindFirst(const std::string& pattern) {
    m_lastStatus.reset();
    return StartSearch(pattern);
}

bool PosixFileSystem::MakeDirectory(const std::string& path) {
    m_lastStatus.reset();
    const auto make = [&](Lookup lookup) -> std::optional<Destination> {
        auto destination = PlaceDestination(path, lookup);
        if (!destination) return std::nullopt;
        if (!destination->handle) {
            errno = ENOENT;  // the parent is missing
            return std::nullopt;
        }
        if (mkdirat(destination->DirectoryFd(), destination->RelativePath().c_str(), 0777) != 0) return std::nullopt;
        return destination;
    };
    auto destination = make(Lookup::kKept);
    // A parent kept open that has gone meanwhile: looked up again.
    if (!destination && errno == ENOENT) destination = make(Lookup::kFresh);
    if (!destination) return false;
    NoteNameAdded(destination->directory, destination->dosName, destination->name);
    NoteDestinationDirectoryMade(path, *destination);
    return true;
}

// Holds none: the copy opens each file by name. Every held file would be a descriptor of
// this process, whose limit (often 1,024) the copy's own files and folders need, and a
// Linux file gives no way to keep others from changing it while it waits; on a share the
// copy's eight files in flight hide most of the look-ups instead.
void PosixFileSystem::HoldForCopy(const std::vector<std::string>&) {}

void PosixFileSystem::LetGoOfHeldFiles() {}

bool PosixFileSystem::CopyOneFile(const std::string& from, const std::string& to, Fingerprint* fingerprint) {
    m_lastStatus.reset();
    return CopyDosFile(from, to, fingerprint);
}

bool PosixFileSystem::FileExists(const std::string& path) {
    Status status{path, PlaceDestination(path), {}, false, std::chrono::steady_clock::now()};
    auto& destination = status.destination;
    const auto look = [&] {
        return fstatat(destination->DirectoryFd(), destination->RelativePath().c_str(), &status.entry,
                       AT_SYMLINK_NOFOLLOW) == 0;
    };
    if (destination && destination->handle) {
        status.exists = look();
        // The kept names may not know yet what someone else made meanwhile: asked afresh.
        if (!status.exists) {
            if (auto name = FindNameNoCase(destination->directory, destination->dosName)) {
                destination->name = std::move(*name);
                status.exists = look();
            }
        }
    }
    const bool exists = status.exists;
    m_lastStatus = std::move(status);
    return exists;
}

bool PosixFileSystem::ResetAttributes(const std::string& path) {
    // The status FileExists has just read about this path, when that was the last call and
    // no more than a moment ago; else it is read now.
    constexpr auto kMoment = std::chrono::milliseconds(50);
    if (!m_lastStatus || m_lastStatus->dosPath != path ||
        std::chrono::steady_clock::now() - m_lastStatus->read >= kMoment) {
        FileExists(path);
    }
    const Status status = std::move(*m_lastStatus);
    m_lastStatus.reset();
    if (!status.exists || S_ISLNK(status.entry.st_mode)) return false;
    if (status.entry.st_mode & S_IWUSR) return true;  // nothing to change
    // Changed through a descriptor of what is there now, checked again.
    const Destination& destination = *status.destination;
    const int fd = openat(destination.DirectoryFd(), destination.RelativePath().c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool ok = fstat(fd, &st) == 0 && !S_ISLNK(st.st_mode) && MakeOwnerWritable(fd, st.st_mode, destination);
    close(fd);
    return ok;
}

ReadResult PosixFileSystem::ReadWholeFile(const std::string& path, uint64_t limit, std::string& bytes) {
    m_lastStatus.reset();
    bytes.clear();
    const auto host = ToHostPath(path);
    return host ? ReadLockedFile(*host, limit, bytes) : ReadResult::kCannotOpen;
}

std::string PosixFileSystem::ModuleFileName() {
    m_lastStatus.reset();
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return std::string();
        if (static_cast<size_t>(n) < buffer.size()) return ToDosPath(std::string(buffer.data(), static_cast<size_t>(n)));
        buffer.resize(buffer.size() * 2);
    }
}

bool PosixFileSystem::QueryEntry(const std::string& path, EntryStatus& status) {
    m_lastStatus.reset();
    status = EntryStatus{};
    const auto host = ResolveDosPath(path);
    if (!host) return false;
    if (!host->exists) {
        // Missing, or hidden behind a folder that cannot be read.
        struct stat st {};
        return lstat(host->path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
    }
    const struct stat& st = host->entry;
    if (S_ISLNK(st.st_mode)) status.kind = EntryKind::kLink;
    else if (S_ISDIR(st.st_mode)) status.kind = EntryKind::kDirectory;
    else if (S_ISREG(st.st_mode)) status.kind = EntryKind::kFile;
    else status.kind = EntryKind::kOther;
    if (status.kind == EntryKind::kFile) {
        status.size = static_cast<uint64_t>(st.st_size);
        status.modified = static_cast<int64_t>(st.st_mtime);
    }
    return true;
}

bool PosixFileSystem::DeleteOneFile(const std::string& path) {
    m_lastStatus.reset();
    const auto host = ResolveDosPath(path);
    if (!host || !host->exists || S_ISDIR(host->entry.st_mode)) return false;
    // The kept names of the directory see the change by its status.
    return unlink(host->path.c_str()) == 0;
}

bool PosixFileSystem::RenameWithoutReplacing(const std::string& from, const std::string& to) {
    m_lastStatus.reset();
    const auto source = ResolveDosPath(from);
    const auto destination = ResolveDosPath(to);
    if (!source || !source->exists || !S_ISREG(source->entry.st_mode) || !destination || destination->exists) return false;
    // Atomic and never replacing; where the file system has no such rename, a second name
    // (which fails when the name is taken) and then the old one goes.
    if (renameat2(AT_FDCWD, source->path.c_str(), AT_FDCWD, destination->path.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (link(source->path.c_str(), destination->path.c_str()) != 0) return false;
    return unlink(source->path.c_str()) == 0;
}

void PosixFileSystem::RemoveStaleTemporaries(const std::string& path) {
    m_lastStatus.reset();
    const auto host = ResolveDosPath(path);
    if (host && host->exists && S_ISDIR(host->entry.st_mode)) RemoveStaleTemporaryFiles(host->path);
}

bool PosixFileSystem::RemoveEmptyDirectory(const std::string& path) {
    m_lastStatus.reset();
    const auto host = ResolveDosPath(path);
    if (!host || !host->exists || !S_ISDIR(host->entry.st_mode)) return false;
    return rmdir(host->path.c_str()) == 0;
}

int PosixFileSystem::CompareFiles(const std::string& first, const std::string& second) {
    m_lastStatus.reset();
    ReadFd a(first);
    if (!a.Open()) return kFirstUnreadable;
    ReadFd b(second);
    if (!b.Open()) return kSecondUnreadable;
    // The two blocks are made once per thread: a comparison of many small files would
    // otherwise spend more time preparing buffers than reading.
    thread_local std::unique_ptr<char[]> blocks;
    if (!blocks) blocks.reset(new char[2 * kCompareBlock]);
    char* blockA = blocks.get();
    char* blockB = blockA + kCompareBlock;
    for (;;) {
        size_t filledA = 0;
        size_t filledB = 0;
        if (!a.Fill(blockA, filledA)) return kFirstUnreadable;
        if (!b.Fill(blockB, filledB)) return kSecondUnreadable;
        if (filledA != filledB || std::memcmp(blockA, blockB, filledA) != 0) return kFilesDiffer;
        if (filledA < kCompareBlock) return kFilesEqual;
    }
}

bool PosixFileSystem::FingerprintFile(const std::string& path, Fingerprint& fingerprint) {
    m_lastStatus.reset();
    ReadFd file(path);
    if (!file.Open()) return false;
    const struct stat& opened = file.Status();
    thread_local std::unique_ptr<char[]> block;
    if (!block) block.reset(new char[kCompareBlock]);
    // Exactly the length it had when opened is read: the status asked at the end tells
    // whether it grew meanwhile, so no read is spent on finding the end.
    const auto length = static_cast<uint64_t>(opened.st_size);
    uint64_t read = 0;
    CFingerprinter fingerprinter;
    while (read < length) {
        size_t filled = 0;
        if (!file.Fill(block.get(), filled, static_cast<size_t>(std::min<uint64_t>(kCompareBlock, length - read))))
            return false;
        if (filled == 0) break;
        fingerprinter.Update(block.get(), filled);
        read += filled;
    }
    // Only the whole file as it was opened has a fingerprint: one cut short, grown or
    // rewritten while it was read counts as not read.
    struct stat now {};
    if (read != length || fstat(file.Fd(), &now) != 0 || now.st_size != opened.st_size ||
        now.st_mtim.tv_sec != opened.st_mtim.tv_sec || now.st_mtim.tv_nsec != opened.st_mtim.tv_nsec)
        return false;
    fingerprint = fingerprinter.Result();
    return true;
}

bool PosixFileSystem::ReplaceWholeFile(const std::string& path, const std::string& bytes) {
    m_lastStatus.reset();
    const auto host = ToHostPath(path);
    if (!host || !MakeHostDirectories(ParentDirectory(*host))) return false;
    // The first write into the folder in this run clears what a killed run left there.
    RemoveStaleTemporaryFiles(ParentDirectory(*host));
    TempFile out;
    if (!out.Create(*host, 0644)) return false;
    if (!WriteAll(out.Fd(), bytes.data(), bytes.size()) || !out.Commit(TempFile::Durability::kFlushed)) return false;
    NoteNameAdded(*host);
    return true;
}

std::vector<bool> PosixFileSystem::ReplaceWholeFiles(const std::vector<WholeFile>& files) {
    m_lastStatus.reset();
    std::vector<bool> replaced(files.size(), false);
    std::string dosDirectory;
    std::optional<std::string> directory;  // its host path, made
    std::vector<std::string> directories;  // of the files replaced, each once
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i].path;
        const std::string name = NameOf(path);
        if (name.size() == path.size()) continue;  // no folder
        // The folder is looked up once; the names in it as while copying into it, so that
        // many new files in one folder do not read it again for each.
        const std::string folder = ParentOf(path);
        if (folder != dosDirectory) {
            dosDirectory = folder;
            directory = ToHostPath(dosDirectory);
            if (directory && !MakeHostDirectories(*directory)) directory.reset();
            if (directory && std::find(directories.begin(), directories.end(), *directory) == directories.end())
                directories.push_back(*directory);
        }
        if (!directory) continue;
        const std::optional<std::string> existing = FindNameNoCaseWhileWriting(*directory, name);
        const std::string host = *directory + "/" + (existing ? *existing : Cp1252ToUtf8(name));
        TempFile out;
        if (!out.Create(AT_FDCWD, host, 0644, existing ? TempFile::Kind::kReplacing : TempFile::Kind::kNew)) continue;
        if (!WriteAll(out.Fd(), files[i].bytes.data(), files[i].bytes.size()) || !out.Commit(TempFile::Durability::kNone))
            continue;
        NoteNameAdded(host);
        replaced[i] = true;
    }
    // One flush for all of them (and their names): syncfs writes out the whole file system
    // the folder lies on, which costs one commit where a flush of each file costs one each.
    bool flushed = true;
    for (const std::string& directory : directories) {
        const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        flushed = flushed && fd >= 0 && syncfs(fd) == 0;
        if (fd >= 0) close(fd);
    }
    if (!flushed) replaced.assign(files.size(), false);
    return replaced;
}

bool PosixFileSystem::AppendDurably(const std::string& path, const std::string& bytes) {
    m_lastStatus.reset();
    const auto host = ToHostPath(path);
    if (!host || !MakeHostDirectories(ParentDirectory(*host))) return false;
    bool made = false;
    int fd = open(host->c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = open(host->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        made = fd >= 0;
    }
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok && made) {
        SyncParentDirectory(*host);
        NoteNameAdded(*host);
    }
    return ok;
}

std::string PosixFileSystem::CommonDataDirectory() {
    m_lastStatus.reset();
    return ToDosPath(ParentDirectory(DefaultRegistryPath()));
}

bool PosixFileSystem::SameDirectory(const std::string& a, const std::string& b) {
    const auto status = [](const std::string& dosPath, struct stat& st) {
        const std::optional<std::string> host = ToHostPath(dosPath);
        return host && stat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    };
    struct stat first {}, second {};
    return status(a, first) && status(b, second) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

SourceKind PosixFileSystem::SourceKindOf(const std::string& path) {
    const std::optional<std::string> host = ToHostPath(path);
    return host ? HostSourceKind(*host) : SourceKind::kUnknown;
}

// Linux needs no folder to confine to: every write already refuses links that neither the
// running user nor root made, wherever they lie.
void PosixFileSystem::ConfineChangesTo(const std::string&) {}

std::string PosixFileSystem::ChangeRefusal(const std::string&) { return std::string(); }

}  // namespace setup::posix
