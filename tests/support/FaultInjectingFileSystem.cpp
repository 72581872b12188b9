/*
 * Lets a test run the same work again and again with one fault placed at a chosen operation. Each
 * faultable call of the file system and registry doubles first announces itself to a
 * FaultSchedule, stating which faults it can show, and gets a verdict back: go on, fail, behave
 * oddly, or be dead. Calls that go on are served by the base class. Calls that change something
 * then note whether the change was done, so a test can compare the changes made with what the code
 * under test believes. The schedule must be armed first; until then everything passes and nothing
 * is recorded.
 */
#include "support/FaultInjectingFileSystem.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace setup::test {

const char* FaultName(FaultKind kind) {
    switch (kind) {
        case FaultKind::kFail: return "operation fails";
        case FaultKind::kListingPartWay: return "listing fails part-way";
        case FaultKind::kShortRead: return "short read";
        case FaultKind::kSourceChanges: return "source changes while read";
        case FaultKind::kDiskFull: return "disk full";
        case FaultKind::kStop: return "stopped dead";
    }
    return "?";
}

// Starts a fresh run with the counters and records emptied. Without a kind no fault is placed, but
// operations are still counted and recorded, which tells a test how many places there are to put
// one. The first operation is number 1, so an at of 0 is never reached.
void FaultSchedule::Arm(std::optional<FaultKind> kind, int at) {
    m_armed = true;
    m_kind = kind;
    m_at = at;
    m_count = 0;
    m_injected = m_stopped = m_diskFull = false;
    m_faulted.clear();
    m_operations.clear();
    m_abilities.clear();
    m_changes.clear();
}

// Attempts that were refused are recorded as well, with done false.
void FaultSchedule::NoteChange(const std::string& what, const std::string& path, bool done) {
    if (m_armed) m_changes.push_back({what, path, done});
}

// Decides the fate of one operation. The order of the checks matters: a stopped run neither counts
// nor records, whereas an operation failed by a full disk does both. With at = 3, operations 1 and
// 2 pass and the third is struck.
FaultSchedule::Verdict FaultSchedule::Enter(const std::string& operation, unsigned abilities) {
    if (!m_armed) return Verdict::kPass;
    if (m_stopped) return Verdict::kDead;
    ++m_count;
    m_operations.push_back(operation);
    m_abilities.push_back(abilities);
    // A full disk lasts: every later operation that writes fails, while those without kWrites go
    // on.
    if (m_diskFull && (abilities & kWrites)) return Verdict::kFail;
    if (!m_kind || m_count != m_at) return Verdict::kPass;
    // Marks that the chosen place was reached, not that the call was harmed: an operation without
    // the ability for this kind is recorded here and still passes.
    m_injected = true;
    m_faulted = operation;
    switch (*m_kind) {
        case FaultKind::kFail: return Verdict::kFail;
        case FaultKind::kListingPartWay: return abilities & kCanListPartWay ? Verdict::kListPartWay : Verdict::kPass;
        case FaultKind::kShortRead: return abilities & kCanReadShort ? Verdict::kReadShort : Verdict::kPass;
        case FaultKind::kSourceChanges: return abilities & kCanChangeSource ? Verdict::kChangeSource : Verdict::kPass;
        case FaultKind::kDiskFull:
            // Set even when this operation does not write; it then passes and the next one that
            // writes fails.
            m_diskFull = true;
            return abilities & kWrites ? Verdict::kFail : Verdict::kPass;
        case FaultKind::kStop:
            // Set before the callback, so that operations onStop makes through this schedule are
            // dead already.
            m_stopped = true;
            if (onStop) onStop();
            return Verdict::kDead;
    }
    return Verdict::kPass;
}

namespace {

using Verdict = FaultSchedule::Verdict;

// The remaining verdicts let the call reach the base class, with or without a disturbance.
bool Refused(Verdict verdict) { return verdict == Verdict::kFail || verdict == Verdict::kDead; }

// A search that ends where the schedule says: part-way (the rest of the folder is not
// delivered and the search says it is not complete), or at once after a stop.
class FaultSearch : public IDirectorySearch {
public:
    FaultSearch(std::unique_ptr<IDirectorySearch> inner, FaultSchedule& schedule, bool partWay)
        : m_inner(std::move(inner)), m_schedule(schedule) {
        // Without a part-way fault the inner search stays in use and is read entry by entry.
        if (!partWay) return;
        // Read the whole folder now and hand out its first half only.
        for (FindEntry entry; m_inner->Next(entry);) m_buffer.push_back(entry);
        // An empty m_inner is what tells Next to deliver from the buffer.
        m_inner.reset();
        // Rounded down: 5 entries deliver 2, and a folder with 1 entry delivers none.
        m_limit = m_buffer.size() / 2;
    }
    bool Next(FindEntry& entry) override {
        // Asked at each entry, because a stop may strike another operation while this search is
        // open. Entries themselves are not counted as operations.
        if (m_schedule.Stopped()) return End(false);
        if (!m_inner) {
            if (m_next == m_limit) return End(false);
            entry = m_buffer[m_next++];
            return true;
        }
        // An ordinary end passes on the inner search's own word on whether the listing was
        // complete.
        if (!m_inner->Next(entry)) return End(m_inner->Complete());
        return true;
    }
    bool Complete() const override { return m_complete; }

private:
    bool End(bool complete) {
        m_complete = complete;
        return false;
    }
    std::unique_ptr<IDirectorySearch> m_inner;
    FaultSchedule& m_schedule;
    std::vector<FindEntry> m_buffer;
    size_t m_next = 0, m_limit = 0;
    bool m_complete = true;
};

}  // namespace

// Runs call with the source's node disturbed in the tree, so the base class meets the fault
// through its normal reading. A missing source, a folder or any other verdict runs call
// undisturbed.
template <typename Action>
auto FaultInjectingFileSystem::WithSourceFault(const std::string& source, Verdict verdict, Action call) {
    auto* node = const_cast<FakeFileSystem::Node*>(Find(source));
    if (!node || node->directory || (verdict != Verdict::kReadShort && verdict != Verdict::kChangeSource))
        return call();
    if (verdict == Verdict::kReadShort) {
        // The reader meets the end of the file at half its length; size and time stay.
        const std::string whole = node->data;
        // A source of 9 bytes is read as 4. The node's size field is left alone.
        node->data = whole.substr(0, whole.size() / 2);
        auto result = call();
        // Looked up afresh, since call may have removed or replaced the node and the old pointer
        // would then dangle.
        if (auto* again = const_cast<FakeFileSystem::Node*>(Find(source))) again->data = whole;
        return result;
    }
    // Someone appends to the file while it is read: the reader gets the longer content,
    // the size and time it was opened with change under it and stay changed.
    const uint64_t grown = node->size + 7;
    const int64_t touched = node->modified + 60;
    // The suffix has 7 characters, matching the 7 added to the size. Size and time are raised only
    // after call returns, so during it the data is new and both fields are old.
    node->data += "-anders";
    auto result = call();
    if (auto* again = const_cast<FakeFileSystem::Node*>(Find(source))) {
        again->size = grown;
        again->modified = touched;
    }
    return result;
}

// A refused search returns null, like one the base cannot start. The others are wrapped even
// without a fault, so that a later stop can end them.
std::unique_ptr<IDirectorySearch> FaultInjectingFileSystem::FindFirst(const std::string& pattern) {
    const Verdict verdict = m_schedule.Enter("find " + pattern, kCanFail | kCanListPartWay);
    if (Refused(verdict)) return nullptr;
    std::unique_ptr<IDirectorySearch> inner = FakeFileSystem::FindFirst(pattern);
    if (!inner) return nullptr;
    return std::make_unique<FaultSearch>(std::move(inner), m_schedule, verdict == Verdict::kListPartWay);
}

bool FaultInjectingFileSystem::MakeDirectory(const std::string& path) {
    const Verdict verdict = m_schedule.Enter("mkdir " + path, kCanFail | kWrites);
    // The short circuit keeps a refused call from the base class, so nothing changes in the tree.
    // The other changing calls follow the same pattern.
    const bool done = !Refused(verdict) && FakeFileSystem::MakeDirectory(path);
    m_schedule.NoteChange("mkdir", path, done);
    return done;
}

void FaultInjectingFileSystem::HoldForCopy(const std::vector<std::string>& files) {
    // Holding nothing is no operation and must not shift the count.
    if (files.empty()) return;
    const Verdict verdict = m_schedule.Enter("hold " + files.front(), kCanFail);
    // There is no result to report a refusal through; the files are simply not held.
    if (!Refused(verdict)) FakeFileSystem::HoldForCopy(files);
}

// Offers the schedule a failure, a short read, a changing source and a full disk. The source
// faults touch only from; the change is noted under to. A refused copy leaves fingerprint
// untouched.
bool FaultInjectingFileSystem::CopyOneFile(const std::string& from, const std::string& to, Fingerprint* fingerprint) {
    const Verdict verdict =
        m_schedule.Enter("copy " + from + " -> " + to, kCanFail | kCanReadShort | kCanChangeSource | kWrites);
    bool done = false;
    if (!Refused(verdict))
        done = WithSourceFault(from, verdict, [&] { return FakeFileSystem::CopyOneFile(from, to, fingerprint); });
    m_schedule.NoteChange("copy", to, done);
    return done;
}

bool FaultInjectingFileSystem::ResetAttributes(const std::string& path) {
    const Verdict verdict = m_schedule.Enter("reset " + path, kCanFail | kWrites);
    const bool done = !Refused(verdict) && FakeFileSystem::ResetAttributes(path);
    m_schedule.NoteChange("reset", path, done);
    return done;
}

ReadResult FaultInjectingFileSystem::ReadWholeFile(const std::string& path, uint64_t limit, std::string& bytes) {
    // Cleared before the verdict, so that a refused read leaves no old content behind.
    bytes.clear();
    const Verdict verdict = m_schedule.Enter("open " + path, kCanFail | kCanReadShort);
    if (Refused(verdict)) return ReadResult::kCannotOpen;
    const ReadResult result = FakeFileSystem::ReadWholeFile(path, limit, bytes);
    // A short read ends halfway as if the file ended there.
    if (result == ReadResult::kRead && verdict == Verdict::kReadShort) {
        const FakeFileSystem::Node* node = Find(path);
        // Half is taken from the stored length, so 9 bytes become 4; the minimum keeps resize from
        // ever lengthening what was read.
        bytes.resize(std::min(bytes.size(), node ? node->data.size() / 2 : 0));
    }
    return result;
}

bool FaultInjectingFileSystem::QueryEntry(const std::string& path, EntryStatus& status) {
    if (Refused(m_schedule.Enter("query " + path, kCanFail))) {
        // Reset so that the caller cannot go on with values from an earlier query.
        status = EntryStatus{};
        return false;
    }
    return FakeFileSystem::QueryEntry(path, status);
}

bool FaultInjectingFileSystem::DeleteOneFile(const std::string& path) {
    // Without kWrites, a full disk does not keep files from being deleted; renaming and removing
    // folders are treated alike.
    const Verdict verdict = m_schedule.Enter("delete " + path, kCanFail);
    const bool done = !Refused(verdict) && FakeFileSystem::DeleteOneFile(path);
    m_schedule.NoteChange("delete", path, done);
    return done;
}

bool FaultInjectingFileSystem::RenameWithoutReplacing(const std::string& from, const std::string& to) {
    const Verdict verdict = m_schedule.Enter("rename " + from, kCanFail);
    const bool done = !Refused(verdict) && FakeFileSystem::RenameWithoutReplacing(from, to);
    // Only the old name goes into the record; the new one is not kept.
    m_schedule.NoteChange("rename", from, done);
    return done;
}

bool FaultInjectingFileSystem::RemoveEmptyDirectory(const std::string& path) {
    const Verdict verdict = m_schedule.Enter("rmdir " + path, kCanFail);
    const bool done = !Refused(verdict) && FakeFileSystem::RemoveEmptyDirectory(path);
    m_schedule.NoteChange("rmdir", path, done);
    return done;
}

// A refusal is reported as the first file being unreadable, and the source faults likewise disturb
// only the first file.
int FaultInjectingFileSystem::CompareFiles(const std::string& first, const std::string& second) {
    const Verdict verdict =
        m_schedule.Enter("compare " + first + " " + second, kCanFail | kCanReadShort | kCanChangeSource);
    if (Refused(verdict)) return kFirstUnreadable;
    return WithSourceFault(first, verdict, [&] { return FakeFileSystem::CompareFiles(first, second); });
}

bool FaultInjectingFileSystem::FingerprintFile(const std::string& path, Fingerprint& fingerprint) {
    // Only installed files are fingerprinted: one that someone changes while it is read is a
    // changed file, which stays by design, so a change is no fault of this call to sweep.
    const Verdict verdict = m_schedule.Enter("fingerprint " + path, kCanFail | kCanReadShort);
    if (Refused(verdict)) return false;
    return WithSourceFault(path, verdict, [&] { return FakeFileSystem::FingerprintFile(path, fingerprint); });
}

bool FaultInjectingFileSystem::ReplaceWholeFile(const std::string& path, const std::string& bytes) {
    const Verdict verdict = m_schedule.Enter("replace " + path, kCanFail | kWrites);
    const bool done = !Refused(verdict) && FakeFileSystem::ReplaceWholeFile(path, bytes);
    m_schedule.NoteChange("replace", path, done);
    return done;
}

// A refused comparison gives false, which a caller cannot tell from two different folders.
bool FaultInjectingFileSystem::SameDirectory(const std::string& a, const std::string& b) {
    if (Refused(m_schedule.Enter("same " + a + " " + b, kCanFail))) return false;
    return FakeFileSystem::SameDirectory(a, b);
}

bool FaultInjectingFileSystem::IdentifyFolder(const std::string& path, FolderIdentity& identity) {
    if (Refused(m_schedule.Enter("identify " + path, kCanFail))) return false;
    return FakeFileSystem::IdentifyFolder(path, identity);
}

bool FaultInjectingFileSystem::MakeRecordDirectory(const std::string& path) {
    const Verdict verdict = m_schedule.Enter("mkrecorddir " + path, kCanFail | kWrites);
    const bool done = !Refused(verdict) && FakeFileSystem::MakeRecordDirectory(path);
    // Noted as "mkdir" like an ordinary folder, although the operation is listed as "mkrecorddir".
    m_schedule.NoteChange("mkdir", path, done);
    return done;
}

bool FaultInjectingFileSystem::IsTrustedRecordFile(const std::string& path) {
    if (Refused(m_schedule.Enter("trusted " + path, kCanFail))) return false;
    return FakeFileSystem::IsTrustedRecordFile(path);
}

bool FaultInjectingFileSystem::AppendDurably(const std::string& path, const std::string& bytes) {
    const Verdict verdict = m_schedule.Enter("append " + path, kCanFail | kWrites);
    const bool done = !Refused(verdict) && FakeFileSystem::AppendDurably(path, bytes);
    m_schedule.NoteChange("append", path, done);
    return done;
}

void FaultInjectingFileSystem::RemoveStaleTemporaries(const std::string& path) {
    // Counts as writing, so a full disk skips the whole clean-up. What it removes is not noted as
    // a change here.
    if (Refused(m_schedule.Enter("stale " + path, kCanFail | kWrites))) return;
    FakeFileSystem::RemoveStaleTemporaries(path);
}

std::unique_ptr<IMachineLock> FaultInjectingFileSystem::LockStocks(int waitMilliseconds, std::string& refusal) {
    // The refusal text stays as the caller passed it.
    if (Refused(m_schedule.Enter("lock", kCanFail))) return nullptr;
    return FakeFileSystem::LockStocks(waitMilliseconds, refusal);
}

// Turns a verdict into a registry error code, where 0 means go on. A dead run gives
// kRegCannotWrite even for reads; a failure gives the disk-full code once the disk is full, and
// otherwise depends on writes.
long FaultInjectingRegistry::Refusal(Verdict verdict, bool writes) const {
    if (verdict == Verdict::kDead) return kRegCannotWrite;
    if (verdict != Verdict::kFail) return 0;
    if (m_schedule.DiskFull()) return kRegDiskFull;
    return writes ? kRegCannotWrite : kRegCannotRead;
}

long FaultInjectingRegistry::CreateKey(const std::string& subKey, RegistryKey& key) {
    // Any code but 0 ends the call here, before the registry in memory is touched.
    if (const long refused = Refusal(m_schedule.Enter("regcreate " + subKey, kCanFail | kWrites), true)) return refused;
    return MemoryRegistry::CreateKey(subKey, key);
}

long FaultInjectingRegistry::SetValue(RegistryKey key, const std::string& name, uint32_t type,
                                      const unsigned char* data, uint32_t size) {
    if (const long refused = Refusal(m_schedule.Enter("regset " + name, kCanFail | kWrites), true)) return refused;
    return MemoryRegistry::SetValue(key, name, type, data, size);
}

long FaultInjectingRegistry::CloseKey(RegistryKey key) {
    // A handle is let go whatever happens, as the system does for a process that ends.
    const long refused = Refusal(m_schedule.Enter("regclose", kCanFail | kWrites), true);
    const long closed = MemoryRegistry::CloseKey(key);
    // The injected error wins over the result of the real close.
    return refused ? refused : closed;
}

long FaultInjectingRegistry::CommitBatch() {
    // A refused commit never reaches the base class.
    if (const long refused = Refusal(m_schedule.Enter("regcommit", kCanFail | kWrites), true)) return refused;
    return MemoryRegistry::CommitBatch();
}

long FaultInjectingRegistry::ReadKeyValues(const std::string& subKey, std::vector<StoredValue>& values) {
    // Announced without kWrites, so reading goes on when the disk is full.
    if (const long refused = Refusal(m_schedule.Enter("regread " + subKey, kCanFail), false)) return refused;
    return MemoryRegistry::ReadKeyValues(subKey, values);
}

long FaultInjectingRegistry::ListSubKeys(const std::string& subKey, std::vector<std::string>& names) {
    if (const long refused = Refusal(m_schedule.Enter("reglist " + subKey, kCanFail), false)) return refused;
    return MemoryRegistry::ListSubKeys(subKey, names);
}

long FaultInjectingRegistry::DeleteKey(const std::string& subKey) {
    // The verdict is kept in a variable because both outcomes must be noted; creating keys and
    // setting values note no change.
    const Verdict verdict = m_schedule.Enter("regdelete " + subKey, kCanFail | kWrites);
    if (const long refused = Refusal(verdict, true)) {
        m_schedule.NoteChange("regdelete", subKey, false);
        return refused;
    }
    const long result = MemoryRegistry::DeleteKey(subKey);
    m_schedule.NoteChange("regdelete", subKey, result == 0);
    return result;
}

}  // namespace setup::test
