#pragma once
// The file system of the tests: a tree held in memory (DOS paths, names compared without
// regard to case, entries listed in the order they were added, attributes), or another file
// system passed through. Either way every call is logged and any call can be made to fail.
// It may be called from several threads: one call at a time.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/MachineLocks.h"
#include "platform/Platform.h"
#include "platform/RecordStore.h"
#include "platform/SystemQueries.h"

namespace setup::test {

inline constexpr unsigned kAttrReadOnly = 0x1;
inline constexpr unsigned kAttrHidden = 0x2;
inline constexpr unsigned kAttrSystem = 0x4;

// One copy as the file system was asked for it.
struct RecordedCopy {
    std::string from, to;
};

// Besides the files, the record store, the machine-wide lock and the system queries.
class FakeFileSystem : public IFileSystem, public IRecordStore, public IMachineLocks, public ISystemQueries {
public:
    enum class Call {
        kFind, kMakeDirectory, kCopy, kResetAttributes, kOpen, kModuleName,
        kQuery, kDelete, kRename, kRemoveDirectory, kCompare, kReplace, kAppend,
    };

    struct Node {
        bool directory = false;
        bool directoryLink = false;
        bool fileLink = false;  // a link to a file: a search reports the file, a query the link
        std::string data;
        int64_t modified = 0;  // a copy carries it over
        uint64_t size = 0;  // the length a search reports
        unsigned attributes = 0;
        std::vector<std::pair<std::string, std::unique_ptr<Node>>> children;
    };

    // The tree in memory.
    FakeFileSystem() = default;
    // Every call of a file operation goes to inner (after the log and the faults); the tree
    // stays unused for files. The record store, the lock and the queries are the double's own.
    explicit FakeFileSystem(IFileSystem& inner) : m_inner(&inner) {}
    // Every call goes to inner (after the log and the faults), a backend that serves all four
    // interfaces; the tree stays unused.
    template <typename Backend>
    explicit FakeFileSystem(Backend& inner)
        : m_inner(&inner), m_innerRecords(&inner), m_innerLocks(&inner), m_innerQueries(&inner) {}

    // Builders of the tree; missing parent directories are made.
    void AddFile(const std::string& path, const std::string& data, unsigned attributes = 0);
    // A file that a search reports with this length; it reads as empty.
    void AddFileOfSize(const std::string& path, uint64_t size);
    void AddDirectory(const std::string& path);
    void AddDirectoryLink(const std::string& path);
    // A link to a file holding data.
    void AddFileLink(const std::string& path, const std::string& data);
    // Sets a file's modification time.
    void Touch(const std::string& path, int64_t modified);
    // Removes whatever is at path.
    void Remove(const std::string& path);
    // A link to a file: a search reports it as that file, of this length, marked as a link.
    void AddFileLink(const std::string& path, uint64_t size);
    // Drive letter reaching the folder target (a drive mapped to a folder or a share):
    // "S:\x" is then target + "\x", the same entries under another name.
    void AddDriveAlias(char letter, const std::string& target) { m_aliases[static_cast<char>(std::toupper(letter))] = target; }

    // The node at a path; null when missing.
    const Node* Find(const std::string& path) const;
    bool IsFile(const std::string& path) const;
    bool IsDirectory(const std::string& path) const;

    // What ModuleFileName answers.
    std::string modulePath = "D:\\SETUP.EXE";
    // What CommonDataDirectory answers.
    std::string commonDataPath = "C:\\ProgramData";
    // Record files IsTrustedRecordFile refuses (as written, compared without regard to case).
    std::set<std::string> untrustedRecords;
    // Files that count as temporaries a killed run left behind (paths as written).
    std::set<std::string> staleTemporaries;
    // What ExpandVariables knows.
    std::map<std::string, std::string> variables;
    // What SourceKindOf answers for every path.
    SourceKind sourceKind = SourceKind::kUnknown;
    // Whether another run holds the machine-wide lock; how often it was asked for.
    bool lockHeldElsewhere = false;
    int lockRequests = 0;
    bool lockHeld = false;  // by this process, now

    // Faults. A failing call does nothing and reports what the real one reports when it
    // fails (false, null, an empty path). The path of a call is the search pattern, the
    // directory, the copy's source, the file, or empty for the module name; of a
    // comparison the second file (the first is failed through kOpen on its path).
    void Fail(Call call, const std::string& path) { m_failing.insert({call, path}); }
    void FailEvery(Call call) { m_failingEvery.insert(call); }
    // The listing of folder (as a search names it, any letter case, without "\*.*") fails
    // part-way: every search of it delivers "." and ".." and then at most entries further
    // entries; then Next returns false and Complete false. Searches of other folders and
    // the tree are untouched.
    void FailListingAfter(const std::string& folder, size_t entries);
    std::function<bool(Call call, const std::string& path)> failIf;
    // How long each entry of a listing takes to arrive (a share answers each after a round
    // trip): of every listing, or with slowListingsBelow set only of searches starting with it
    // (any letter case); none by default.
    std::chrono::microseconds listingTimeAnEntry{0};
    std::string slowListingsBelow;

    // Faults of a copy's read of its source in the tree. The copy checks what it read as the
    // real ones do: it puts the file in place only when it read as many bytes as the source
    // had when it was opened and the source's length and time are still those at the end;
    // otherwise it fails and the destination stays as it was.
    enum class ReadFault {
        kShortRead,      // the read ends halfway; the source itself stays as it is
        kSourceResized,  // another writer appends to the source while it is read
        kSourceRetimed,  // another writer gives the source a new modification time meanwhile
    };
    // For the next copy from source (the copy's source path, as Fail takes it) only; a
    // short read also serves the next whole-file read of that path.
    void FaultRead(const std::string& source, ReadFault fault) { m_readFaults[source] = fault; }
    // Asked at every copy from the tree without such a fault: the fault of this read, if any.
    std::function<std::optional<ReadFault>(const std::string& source)> readFaultIf;

    // Every call with a path in order: "find <pattern>", "mkdir <path>", "copy <from>",
    // "reset <path>", "open <path>", "query <path>", "delete <path>",
    // "rmdir <path>", "compare <first> <second>", "replace <path>", "append <path>".
    std::vector<std::string> log;
    std::vector<RecordedCopy> copies;
    // Runs before every copy request is carried out or failed.
    std::function<void(const RecordedCopy&)> beforeCopy;

    // The sources copied, in order.
    std::vector<std::string> CopiedSources() const;
    // The paths of one kind of call, in order.
    std::vector<std::string> PathsOf(Call call) const;

    // Files held for a copy (HoldForCopy), not yet copied or let go of, as named (in the tree
    // only those there); a copy from one takes it out. Copies read the file as it is then.
    std::set<std::string> heldFiles;
    // Every file ever named to HoldForCopy, in order.
    std::vector<std::string> filesAskedToHold;

    std::unique_ptr<IDirectorySearch> FindFirst(const std::string& pattern) override;
    void HoldForCopy(const std::vector<std::string>& files) override;
    void LetGoOfHeldFiles() override;
    bool MakeDirectory(const std::string& path) override;
    bool CopyOneFile(const std::string& from, const std::string& to, Fingerprint* fingerprint) override;
    bool ResetAttributes(const std::string& path) override;
    // Logged as "open <path>".
    ReadResult ReadWholeFile(const std::string& path, uint64_t limit, std::string& bytes) override;
    std::string ModuleFileName() override;
    bool QueryEntry(const std::string& path, EntryStatus& status) override;
    bool DeleteOneFile(const std::string& path) override;
    bool RenameWithoutReplacing(const std::string& from, const std::string& to) override;
    bool RemoveEmptyDirectory(const std::string& path) override;
    // Removes those of staleTemporaries that lie directly in path.
    void RemoveStaleTemporaries(const std::string& path) override;
    int CompareFiles(const std::string& first, const std::string& second) override;
    bool FingerprintFile(const std::string& path, Fingerprint& fingerprint) override;
    bool ReplaceWholeFile(const std::string& path, const std::string& bytes) override;
    // Appended to the file's data, which keeps its time.
    std::vector<bool> ReplaceWholeFiles(const std::vector<WholeFile>& files) override;
    bool AppendDurably(const std::string& path, const std::string& bytes) override;
    void ConfineChangesTo(const std::string& folder) override;
    std::string ChangeRefusal(const std::string& path) override;
    std::string CommonDataDirectory() override { return commonDataPath; }
    bool SameDirectory(const std::string& a, const std::string& b) override;
    // The folder's node stands for its identity.
    bool IdentifyFolder(const std::string& path, FolderIdentity& identity) override;
    bool MakeRecordDirectory(const std::string& path) override;
    bool IsTrustedRecordFile(const std::string& path) override;
    bool ExpandVariables(const std::string& text, std::string& expanded) override;
    SourceKind SourceKindOf(const std::string&) override { return sourceKind; }
    std::unique_ptr<IMachineLock> LockStocks(int waitMilliseconds, std::string& refusal) override;

private:
    // Logs the call and tells whether it is to fail.
    bool Enter(Call call, const std::string& path);
    bool Failing(Call call, const std::string& path) const;

    std::unique_ptr<IDirectorySearch> FindInTree(const std::string& pattern);
    bool MakeDirectoryInTree(const std::string& path);
    bool CopyInTree(const std::string& from, const std::string& to, Fingerprint* fingerprint);
    Node* Lookup(const std::string& path) const;
    Node* MakePath(const std::string& path);
    Node* Parent(const std::string& path, std::string& name) const;

    // Every call is served under it, so that copies on several threads see one tree and one
    // log; the test's callbacks run under it too.
    mutable std::recursive_mutex m_mutex;
    IFileSystem* m_inner = nullptr;
    IRecordStore* m_innerRecords = nullptr;
    IMachineLocks* m_innerLocks = nullptr;
    ISystemQueries* m_innerQueries = nullptr;
    // The path with an aliased drive replaced by its folder.
    std::string Resolve(const std::string& path) const;

    std::map<char, std::unique_ptr<Node>> m_drives;
    std::map<char, std::string> m_aliases;
    std::set<std::pair<Call, std::string>> m_failing;
    std::map<std::string, ReadFault> m_readFaults;
    std::set<Call> m_failingEvery;
    std::map<std::string, size_t> m_cutListings;  // folded folder -> entries delivered
    std::vector<std::pair<Call, std::string>> m_calls;
    int64_t m_clock = 1000000;  // the modification time of the next file made
};

// platform with the fake standing in for the files, the record store, the lock and the
// system queries, as the real backends do.
inline Platform OnFake(Platform platform, FakeFileSystem& fake) {
    platform.fs = &fake;
    platform.records = &fake;
    platform.locks = &fake;
    platform.queries = &fake;
    return platform;
}

}  // namespace setup::test
