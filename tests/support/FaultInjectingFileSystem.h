#pragma once
// Faults at one chosen operation, in the manner of SQLite's I/O-error and crash tests: a
// decorator around the in-memory file system (and one around the in-memory registry) that
// numbers every operation a run makes and injects one kind of fault at operation N.
//
// Kinds: the operation fails; a folder's listing fails part-way; a file's read comes short;
// the source changes its size while it is read; the disk is full from that write on; the run
// stops dead there, as a kill would (every later operation fails and changes nothing, so
// what is left is what a killed process leaves).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "support/FakeFileSystem.h"
#include "support/MemoryRegistry.h"

namespace setup::test {

enum class FaultKind { kFail, kListingPartWay, kShortRead, kSourceChanges, kDiskFull, kStop };
inline constexpr FaultKind kAllFaultKinds[] = {FaultKind::kFail,          FaultKind::kListingPartWay,
                                               FaultKind::kShortRead,     FaultKind::kSourceChanges,
                                               FaultKind::kDiskFull,      FaultKind::kStop};
const char* FaultName(FaultKind kind);

// What kinds of fault an operation can take.
enum FaultAbility : unsigned {
    kCanFail = 1,
    kCanListPartWay = 2,
    kCanReadShort = 4,
    kCanChangeSource = 8,
    kWrites = 16,  // takes a full disk
};

// The count and the fault shared by the file system and the registry of one run.
class FaultSchedule {
public:
    // Counting starts; with a fault, it is injected at operation `at` (from 1).
    void Arm(std::optional<FaultKind> kind, int at);
    // Counting stops; the file system and registry pass every call through again (a stopped
    // run's searches end, a full disk has room again).
    void Disarm() { m_armed = m_stopped = m_diskFull = false; }

    int Count() const { return m_count; }
    // The operations counted so far, each "<what> <path>", and which kinds each can take.
    const std::vector<std::string>& Operations() const { return m_operations; }
    const std::vector<unsigned>& Abilities() const { return m_abilities; }
    bool Injected() const { return m_injected; }
    bool Stopped() const { return m_stopped; }
    bool DiskFull() const { return m_diskFull; }
    // The operation the fault hit, as counted.
    const std::string& FaultedOperation() const { return m_faulted; }

    // Every destructive call the run asked for (delete, rmdir, copy onto, replace, mkdir),
    // as "<what> <path>", in order, and whether it was carried out.
    struct Change {
        std::string what, path;
        bool done = false;
    };
    const std::vector<Change>& Changes() const { return m_changes; }
    void NoteChange(const std::string& what, const std::string& path, bool done);

    // Called on every operation: counts it and tells which fault, if any, it takes.
    enum class Verdict { kPass, kFail, kListPartWay, kReadShort, kChangeSource, kDead };
    Verdict Enter(const std::string& operation, unsigned abilities);
    // The fault was taken at this operation (a stop also takes a snapshot from outside).
    std::function<void()> onStop;

private:
    bool m_armed = false;
    std::optional<FaultKind> m_kind;
    int m_at = 0;
    int m_count = 0;
    bool m_injected = false, m_stopped = false, m_diskFull = false;
    std::string m_faulted;
    std::vector<std::string> m_operations;
    std::vector<unsigned> m_abilities;
    std::vector<Change> m_changes;
};

// The in-memory tree itself, with the faults played on its nodes (a short read truncates the
// source for the time of the copy; a changing source is rewritten longer during the copy and
// keeps its new size and time afterwards). Calls it does not know pass to the tree as they
// are, uncounted.
class FaultInjectingFileSystem : public FakeFileSystem {
public:
    explicit FaultInjectingFileSystem(FaultSchedule& schedule) : m_schedule(schedule) {}

    std::unique_ptr<IDirectorySearch> FindFirst(const std::string& pattern) override;
    // One operation for all the files: a fault holds none of them.
    void HoldForCopy(const std::vector<std::string>& files) override;
    bool MakeDirectory(const std::string& path) override;
    bool CopyOneFile(const std::string& from, const std::string& to, Fingerprint* fingerprint) override;
    bool ResetAttributes(const std::string& path) override;
    ReadResult ReadWholeFile(const std::string& path, uint64_t limit, std::string& bytes) override;
    bool QueryEntry(const std::string& path, EntryStatus& status) override;
    bool DeleteOneFile(const std::string& path) override;
    bool RenameWithoutReplacing(const std::string& from, const std::string& to) override;
    bool RemoveEmptyDirectory(const std::string& path) override;
    int CompareFiles(const std::string& first, const std::string& second) override;
    bool FingerprintFile(const std::string& path, Fingerprint& fingerprint) override;
    bool ReplaceWholeFile(const std::string& path, const std::string& bytes) override;
    bool SameDirectory(const std::string& a, const std::string& b) override;
    bool IdentifyFolder(const std::string& path, FolderIdentity& identity) override;
    bool MakeRecordDirectory(const std::string& path) override;
    bool IsTrustedRecordFile(const std::string& path) override;
    bool AppendDurably(const std::string& path, const std::string& bytes) override;
    void RemoveStaleTemporaries(const std::string& path) override;
    std::unique_ptr<IMachineLock> LockStocks(int waitMilliseconds, std::string& refusal) override;

private:
    // A copy or comparison whose source misbehaves as the verdict says.
    template <typename Action>
    auto WithSourceFault(const std::string& source, FaultSchedule::Verdict verdict, Action call);

    FaultSchedule& m_schedule;
};

// HKEY_LOCAL_MACHINE in memory, with the faults of the schedule.
class FaultInjectingRegistry : public MemoryRegistry {
public:
    explicit FaultInjectingRegistry(FaultSchedule& schedule) : m_schedule(schedule) {}

    long CreateKey(const std::string& subKey, RegistryKey& key) override;
    long SetValue(RegistryKey key, const std::string& name, uint32_t type, const unsigned char* data,
                  uint32_t size) override;
    long CloseKey(RegistryKey key) override;
    long CommitBatch() override;
    long ReadKeyValues(const std::string& subKey, std::vector<StoredValue>& values) override;
    long ListSubKeys(const std::string& subKey, std::vector<std::string>& names) override;
    long DeleteKey(const std::string& subKey) override;

private:
    // The result of a call the verdict does not let through; 0 when it may go on.
    long Refusal(FaultSchedule::Verdict verdict, bool writes) const;

    FaultSchedule& m_schedule;
};

}  // namespace setup::test
