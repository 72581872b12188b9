#pragma once
// The file system of the Linux build: DOS paths (Windows-1252, backslashes, drive letters)
// mapped onto the host through the DOS view of DosPath.h, with the record store, the
// machine-wide lock and the system queries of the Linux build. Safe to call from several
// threads.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/FileSystem.h"
#include "platform/MachineLocks.h"
#include "platform/RecordStore.h"
#include "platform/SystemQueries.h"
#include "platform/posix/dospath/DestinationPath.h"
#include "platform/posix/dospath/DosPath.h"

namespace setup::posix {

class PosixFileSystem final : public IFileSystem, public IRecordStore, public IMachineLocks, public ISystemQueries {
public:
    // The drive map is read from the environment on every call (see DosPath.h).
    PosixFileSystem() = default;

    // "dir\*.*" or "dir/*.*"; see DirectorySearch.h.
    std::unique_ptr<IDirectorySearch> FindFirst(const std::string& pattern) override;
    // One directory level; false when it exists already or cannot be made.
    bool MakeDirectory(const std::string& path) override;
    // Holds none: see PosixFileSystem.cpp.
    void HoldForCopy(const std::vector<std::string>& files) override;
    void LetGoOfHeldFiles() override;
    // See FileCopy.h.
    bool CopyOneFile(const std::string& from, const std::string& to, Fingerprint* fingerprint) override;
    // Anything of that name, a dangling link included. Asked about destinations, so the
    // path is looked up as a copy places it (DestinationPath.h): nothing is found through
    // a link below the drive's directory that belongs to someone else.
    // ResetAttributes asks it first.
    bool FileExists(const std::string& path);
    // Makes the file writable by its owner (u+w, the other bits kept); its times stay as
    // they are. A symbolic link is never followed: it is left alone and the result is false;
    // the path is looked up as FileExists looks it up.
    // Asked right after FileExists about the same path (as the copy does for every file),
    // it starts from the status that call read a moment ago instead of reading it again.
    bool ResetAttributes(const std::string& path) override;
    // See LockedFileReader.h.
    ReadResult ReadWholeFile(const std::string& path, uint64_t limit, std::string& bytes) override;
    // /proc/self/exe as a DOS path.
    std::string ModuleFileName() override;
    // lstat of the path's host path; a file's time is its modification time.
    bool QueryEntry(const std::string& path, EntryStatus& status) override;
    // unlink of anything but a directory.
    bool DeleteOneFile(const std::string& path) override;
    bool RenameWithoutReplacing(const std::string& from, const std::string& to) override;
    bool RemoveEmptyDirectory(const std::string& path) override;
    void RemoveStaleTemporaries(const std::string& path) override;
    // Only regular files are compared; anything else is unreadable.
    int CompareFiles(const std::string& first, const std::string& second) override;
    bool FingerprintFile(const std::string& path, Fingerprint& fingerprint) override;
    // A temporary file beside it, flushed and renamed over it.
    bool ReplaceWholeFile(const std::string& path, const std::string& bytes) override;
    // Each written beside its place and renamed over it, then all flushed with one syncfs
    // of the file system that holds the first.
    std::vector<bool> ReplaceWholeFiles(const std::vector<WholeFile>& files) override;
    // O_APPEND, never through a link at the file's place, then fsync (and of the folder
    // when the file was made).
    bool AppendDurably(const std::string& path, const std::string& bytes) override;
    void ConfineChangesTo(const std::string& folder) override;
    std::string ChangeRefusal(const std::string& path) override;
    // The folder of the registry file (RegistryFile.h) as a DOS path.
    std::string CommonDataDirectory() override;
    // Compared by device and inode, links followed.
    bool SameDirectory(const std::string& a, const std::string& b) override;
    // See SourceKind.h.
    SourceKind SourceKindOf(const std::string& path) override;
    // The rest of the operations for looking after installed stocks (PosixStockSupport.cpp).
    // Device and inode, links followed.
    bool IdentifyFolder(const std::string& path, FolderIdentity& identity) override;
    // mkdir with mode 0755 (the owner alone writes).
    bool MakeRecordDirectory(const std::string& path) override;
    // lstat: a regular file of the running user or root, not writable by group or others.
    bool IsTrustedRecordFile(const std::string& path) override;
    // %NAME% from the environment.
    bool ExpandVariables(const std::string& text, std::string& expanded) override;
    // An fcntl lock on "<registry file>.bestaende.lock", beside the registry file.
    std::unique_ptr<IMachineLock> LockStocks(int waitMilliseconds, std::string& refusal) override;

private:
    // What FileExists found last on this thread, until the thread's next call: copies on
    // several threads each ask about their own files.
    struct Status {
        std::string dosPath;
        std::optional<Destination> destination;
        struct stat entry;
        bool exists;
        std::chrono::steady_clock::time_point read;
    };
    static thread_local std::optional<Status> m_lastStatus;
};

}  // namespace setup::posix
