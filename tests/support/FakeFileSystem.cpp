/*
 * Answers file system calls from an in-memory tree with one root per drive letter, or hands them
 * to an inner file system when one is set. A call that can be made to fail typically takes the
 * recursive mutex, passes Enter, which records it and decides whether it fails, and only then
 * reaches the tree or the inner system. Lookup finds a node and makes nothing, while MakePath
 * makes what is missing; both resolve drive aliases first. The Add functions build the tree
 * without passing Enter, so a test's preparation is neither recorded nor refused.
 */
#include "support/FakeFileSystem.h"

#include "base/PercentVariables.h"
#include "base/PathText.h"
#include "base/TextCase.h"

#include <cctype>
#include <thread>

namespace setup::test {

namespace {

// Empty parts are dropped, so "C:\Dorv\" and "C:/Dorv//" both give "C:" and "Dorv". Resolve relies
// on this, as it may leave two separators in a row.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// Compares byte by byte without regard to case. The cast is needed because tolower is undefined
// for a negative char, which a byte of a UTF-8 letter can be.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The first match in order of insertion counts. The node is owned through a pointer of its own, so
// the result stays valid when more children are added, until that child is removed.
FakeFileSystem::Node* Child(FakeFileSystem::Node* dir, const std::string& name) {
    for (auto& [childName, child] : dir->children)
        if (SameName(childName, name)) return child.get();
    return nullptr;
}

// A request path: the text up to the first NUL, which must be followed by a second one.
const char* LogName(FakeFileSystem::Call call) {
    switch (call) {
        case FakeFileSystem::Call::kFind: return "find ";
        case FakeFileSystem::Call::kMakeDirectory: return "mkdir ";
        case FakeFileSystem::Call::kCopy: return "copy ";
        case FakeFileSystem::Call::kResetAttributes: return "reset ";
        case FakeFileSystem::Call::kOpen: return "open ";
        // Without a text for the log, such a call is kept in m_calls alone.
        case FakeFileSystem::Call::kModuleName: return nullptr;
        case FakeFileSystem::Call::kQuery: return "query ";
        case FakeFileSystem::Call::kDelete: return "delete ";
        case FakeFileSystem::Call::kRename: return "rename ";
        case FakeFileSystem::Call::kRemoveDirectory: return "rmdir ";
        case FakeFileSystem::Call::kCompare: return "compare ";
        case FakeFileSystem::Call::kReplace: return "replace ";
        case FakeFileSystem::Call::kAppend: return "append ";
    }
    return nullptr;
}

// Walks a list gathered beforehand, so files added or removed during the walk do not disturb it,
// nor do they appear in it.
class TreeSearch : public IDirectorySearch {
public:
    explicit TreeSearch(std::vector<FindEntry> entries) : m_entries(std::move(entries)) {}
    bool Next(FindEntry& entry) override {
        if (m_next == m_entries.size()) return false;
        entry = m_entries[m_next++];
        return true;
    }
    bool Complete() const override { return true; }

private:
    std::vector<FindEntry> m_entries;
    size_t m_next = 0;
};

// A search whose listing fails after it delivered a number of entries besides "." and "..".
class CutSearch : public IDirectorySearch {
public:
    CutSearch(std::unique_ptr<IDirectorySearch> inner, size_t entries) : m_inner(std::move(inner)), m_left(entries) {}
    bool Next(FindEntry& entry) override {
        for (;;) {
            if (!m_inner->Next(entry)) {
                // When the inner search ends first, its own verdict counts: it may have broken off
                // too.
                m_failed = !m_inner->Complete();
                return false;
            }
            if (entry.isDots) return true;
            // With two entries allowed and three files in the folder, the third call fails and
            // Complete is false. With exactly two files the inner search ends before this test,
            // and the listing counts as complete.
            if (m_left == 0) {
                m_failed = true;
                return false;
            }
            --m_left;
            return true;
        }
    }
    bool Complete() const override { return !m_failed; }

private:
    std::unique_ptr<IDirectorySearch> m_inner;
    size_t m_left;
    bool m_failed = false;
};

// A search whose entries each arrive after a while.
class SlowSearch : public IDirectorySearch {
public:
    SlowSearch(std::unique_ptr<IDirectorySearch> inner, std::chrono::microseconds each)
        : m_inner(std::move(inner)), m_each(each) {}
    bool Next(FindEntry& entry) override {
        // The wait also comes before the call that finds the end. It happens without the file
        // system's mutex, so other threads can go on working during a slow listing.
        std::this_thread::sleep_for(m_each);
        return m_inner->Next(entry);
    }
    bool Complete() const override { return m_inner->Complete(); }

private:
    std::unique_ptr<IDirectorySearch> m_inner;
    std::chrono::microseconds m_each;
};

// Makes the key for m_cutListings: "C:\Dorv\" and "c:\dorv" both become "c:\dorv", so a test's
// spelling need not match that of the search.
std::string FoldedFolder(std::string folder) {
    while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    for (char& c : folder) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folder;
}

}  // namespace

// A call fails by its kind, by its kind and path together, or by the test's function, which is
// asked only when the first two do not apply.
bool FakeFileSystem::Failing(Call call, const std::string& path) const {
    return m_failingEvery.count(call) || m_failing.count({call, path}) || (failIf && failIf(call, path));
}

// The call is recorded before the decision, so refused calls show up in the lists too. Enter takes
// no lock itself; its callers hold the mutex.
bool FakeFileSystem::Enter(Call call, const std::string& path) {
    m_calls.emplace_back(call, path);
    if (const char* name = LogName(call)) log.push_back(name + path);
    return !Failing(call, path);
}

std::vector<std::string> FakeFileSystem::CopiedSources() const {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::vector<std::string> sources;
    for (const RecordedCopy& copy : copies) sources.push_back(copy.from);
    return sources;
}

std::vector<std::string> FakeFileSystem::PathsOf(Call call) const {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::vector<std::string> paths;
    for (const auto& [made, path] : m_calls)
        if (made == call) paths.push_back(path);
    return paths;
}

void FakeFileSystem::FailListingAfter(const std::string& folder, size_t entries) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A second call for the same folder replaces the number. With 0 the listing fails at its first
    // entry that is not a dot entry.
    m_cutListings[FoldedFolder(folder)] = entries;
}

std::unique_ptr<IDirectorySearch> FakeFileSystem::FindFirst(const std::string& pattern) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A planned failure looks to the caller like a folder that cannot be listed.
    if (!Enter(Call::kFind, pattern)) return nullptr;
    std::unique_ptr<IDirectorySearch> search = m_inner ? m_inner->FindFirst(pattern) : FindInTree(pattern);
    // The beginning of the pattern is compared as text, not by folder: "C:\Al" also slows
    // "C:\Alpha\*.*". A pattern shorter than the prefix simply does not match.
    if (search && listingTimeAnEntry.count() > 0 && EqualsNoCase(std::string_view(pattern).substr(0, slowListingsBelow.size()), slowListingsBelow))
        search = std::make_unique<SlowSearch>(std::move(search), listingTimeAnEntry);
    const size_t separator = pattern.find_last_of("\\/");
    if (!search || separator == std::string::npos || m_cutListings.empty()) return search;
    // For "C:\Dorv\Alpha\*.*" the key is "c:\dorv\alpha"; a cut on a folder does not reach its
    // sub-folders.
    const auto cut = m_cutListings.find(FoldedFolder(pattern.substr(0, separator)));
    if (cut == m_cutListings.end()) return search;
    // The number is copied into the search, so a later listing of the same folder breaks off at
    // the same point again. The cut lies around the slow search, and both can apply to one
    // listing.
    return std::make_unique<CutSearch>(std::move(search), cut->second);
}

bool FakeFileSystem::MakeDirectory(const std::string& path) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!Enter(Call::kMakeDirectory, path)) return false;
    return m_inner ? m_inner->MakeDirectory(path) : MakeDirectoryInTree(path);
}

void FakeFileSystem::HoldForCopy(const std::vector<std::string>& files) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // What was asked for is kept apart from what is held: in the tree, a missing file or a folder
    // is asked for but does not get into heldFiles. With an inner file system all files asked for
    // count as held, as its result is not consulted.
    filesAskedToHold.insert(filesAskedToHold.end(), files.begin(), files.end());
    if (m_inner) m_inner->HoldForCopy(files);
    for (const std::string& file : files) {
        const Node* node = m_inner ? nullptr : Lookup(file);
        if (m_inner || (node && !node->directory)) heldFiles.insert(file);
    }
}

void FakeFileSystem::LetGoOfHeldFiles() {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    heldFiles.clear();
    if (m_inner) m_inner->LetGoOfHeldFiles();
}

bool FakeFileSystem::CopyOneFile(const std::string& from, const std::string& to, Fingerprint* fingerprint) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The source is let go even when the copy is then refused.
    heldFiles.erase(from);
    const RecordedCopy copy{from, to};
    // Noted before Enter decides, so copies also lists attempts that fail.
    copies.push_back(copy);
    const bool go = Enter(Call::kCopy, copy.from);
    // Runs for a refused copy too, and after the decision: a failure planned in here meets later
    // calls only, while a change to the tree is seen by this copy. The mutex is held meanwhile;
    // being recursive, it lets the callback use this object on the same thread, but other threads
    // wait.
    if (beforeCopy) beforeCopy(copy);
    if (!go) return false;
    return m_inner ? m_inner->CopyOneFile(from, to, fingerprint) : CopyInTree(from, to, fingerprint);
}

bool FakeFileSystem::ResetAttributes(const std::string& path) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!Enter(Call::kResetAttributes, path)) return false;
    if (m_inner) return m_inner->ResetAttributes(path);
    // Folders are accepted as well as files; only a path that leads nowhere fails.
    Node* node = Lookup(path);
    if (!node) return false;
    node->attributes = 0;
    return true;
}

ReadResult FakeFileSystem::ReadWholeFile(const std::string& path, uint64_t limit, std::string& bytes) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Emptied first, so that a file that cannot be opened leaves no old bytes with the caller.
    bytes.clear();
    if (!Enter(Call::kOpen, path)) return ReadResult::kCannotOpen;
    ReadResult result = ReadResult::kRead;
    if (m_inner) {
        result = m_inner->ReadWholeFile(path, limit, bytes);
    } else {
        const Node* node = Lookup(path);
        if (!node || node->directory) return ReadResult::kCannotOpen;
        // The smaller number is taken in 64 bits before the cast, so a large limit is not cut
        // down. With a limit of 4, a file of 10 bytes gives its first 4 and kTooLarge; one of
        // exactly 4 bytes is read in full.
        bytes = node->data.substr(0, static_cast<size_t>(std::min<uint64_t>(limit, node->data.size())));
        if (node->data.size() > limit) result = ReadResult::kTooLarge;
    }
    // A short read planned for this file: the read gives an error halfway.
    if (const auto planned = m_readFaults.find(path);
        result == ReadResult::kRead && planned != m_readFaults.end() && planned->second == ReadFault::kShortRead) {
        // The fault is used up here, and the next read of the file succeeds. Of 7 bytes 3 remain.
        // A read that failed or was too large does not get here and leaves the fault waiting.
        m_readFaults.erase(planned);
        bytes.resize(bytes.size() / 2);
        return ReadResult::kFailedPartWay;
    }
    return result;
}

std::string FakeFileSystem::ModuleFileName() {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!Enter(Call::kModuleName, "")) return {};
    return modulePath;
}

bool FakeFileSystem::SameDirectory(const std::string& a, const std::string& b) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Without an inner file system only the text is compared: neither path has to exist, and drive
    // aliases are not followed.
    return m_inner ? m_inner->SameDirectory(a, b)
                   : EqualsNoCase(WithoutTrailingBackslash(a), WithoutTrailingBackslash(b));
}

std::string FakeFileSystem::Resolve(const std::string& path) const {
    if (path.size() < 2 || path[1] != ':') return path;
    const auto alias = m_aliases.find(static_cast<char>(std::toupper(static_cast<unsigned char>(path[0]))));
    // With X standing for C:\Medium, "X:\a.dat" becomes "C:\Medium\\a.dat", and Split drops the
    // empty part. The result is resolved again because the target may lie on an aliased drive
    // itself. The recursion ends at a letter without an alias, so aliases must not form a circle.
    return alias == m_aliases.end() ? path : Resolve(alias->second + "\\" + path.substr(2));
}

bool FakeFileSystem::IdentifyFolder(const std::string& path, FolderIdentity& identity) {
    if (m_inner) return m_inner->IdentifyFolder(path, identity);
    const Node* node = Lookup(path);
    if (!node || !node->directory || node->directoryLink) return false;
    identity.volume = 1;
    // The node's address serves as the index, so two spellings of a folder, or a path through an
    // alias, give the same identity. It holds only as long as the node exists.
    identity.index = reinterpret_cast<uintptr_t>(node);
    return true;
}

bool FakeFileSystem::MakeRecordDirectory(const std::string& path) {
    if (m_innerRecords) return m_innerRecords->MakeRecordDirectory(path);
    // Makes all missing folders on the way. MakePath leaves an existing file or link as it is,
    // which is why the result is checked afterwards.
    Node* node = MakePath(path);
    return node->directory && !node->directoryLink;
}

bool FakeFileSystem::IsTrustedRecordFile(const std::string& path) {
    if (m_innerRecords) return m_innerRecords->IsTrustedRecordFile(path);
    // The test's list is asked before the tree, so it can refuse a file that is there and would
    // pass.
    for (const std::string& untrusted : untrustedRecords)
        if (SameName(untrusted, path)) return false;
    const Node* node = Lookup(path);
    return node && !node->directory && !node->fileLink;
}

bool FakeFileSystem::ExpandVariables(const std::string& text, std::string& expanded) {
    if (m_innerQueries) return m_innerQueries->ExpandVariables(text, expanded);
    // A name not in variables is reported as having no value; ExpandPercentVariables decides what
    // becomes of it.
    return ExpandPercentVariables(text, [this](const std::string& name) -> std::optional<std::string> {
        const auto value = variables.find(name);
        if (value == variables.end()) return std::nullopt;
        return value->second;
    }, expanded);
}

namespace {

// The lock lasts as long as this object: making it sets the flag, destroying it clears the flag.
// It refers to the flag inside the file system, which must therefore outlive it.
class FakeLock final : public IMachineLock {
public:
    explicit FakeLock(bool& held) : m_held(held) { m_held = true; }
    ~FakeLock() override { m_held = false; }

private:
    bool& m_held;
};

}  // namespace

std::unique_ptr<IMachineLock> FakeFileSystem::LockStocks(int waitMilliseconds, std::string& refusal) {
    // Counted before any refusal, so a test sees attempts that got no lock. A lock set as held
    // elsewhere refuses even when real locks are behind this one.
    ++lockRequests;
    if (lockHeldElsewhere) return nullptr;
    if (m_innerLocks) return m_innerLocks->LockStocks(waitMilliseconds, refusal);
    // The in-memory lock refuses at once instead of waiting, and leaves refusal untouched.
    if (lockHeld) return nullptr;
    return std::make_unique<FakeLock>(lockHeld);
}

FakeFileSystem::Node* FakeFileSystem::Lookup(const std::string& dosPath) const {
    const std::string path = Resolve(dosPath);
    const std::vector<std::string> parts = Split(path);
    // Only paths that begin with a drive are in the tree; a relative one or a share finds nothing.
    if (parts.empty() || parts[0].size() != 2 || parts[0][1] != ':') return nullptr;
    auto drive = m_drives.find(static_cast<char>(std::toupper(static_cast<unsigned char>(parts[0][0]))));
    if (drive == m_drives.end()) return nullptr;
    Node* node = drive->second.get();
    for (size_t i = 1; i < parts.size() && node; ++i) {
        // Asked before each step down, so nothing is found below a file or a folder link, while
        // the last part may itself be either.
        if (!node->directory || node->directoryLink) return nullptr;
        node = Child(node, parts[i]);
    }
    return node;
}

FakeFileSystem::Node* FakeFileSystem::MakePath(const std::string& dosPath) {
    const std::string path = Resolve(dosPath);
    const std::vector<std::string> parts = Split(path);
    // The path needs at least one part; at() throws for an empty one. A drive comes into being
    // with the first path on it.
    auto& root = m_drives[static_cast<char>(std::toupper(static_cast<unsigned char>(parts.at(0)[0])))];
    if (!root) {
        root = std::make_unique<Node>();
        root->directory = true;
    }
    Node* node = root.get();
    for (size_t i = 1; i < parts.size(); ++i) {
        Node* child = Child(node, parts[i]);
        if (!child) {
            node->children.emplace_back(parts[i], std::make_unique<Node>());
            child = node->children.back().second.get();
            // New nodes are folders, the last one too; AddFile turns that one into a file
            // afterwards. Nodes already there are passed through unchanged, whatever they are.
            child->directory = true;
        }
        node = child;
    }
    return node;
}

void FakeFileSystem::AddFile(const std::string& path, const std::string& data, unsigned attributes) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Node* node = MakePath(path);
    node->directory = false;
    node->data = data;
    node->size = data.size();
    node->attributes = attributes;
    // The clock goes up with each file written, so a rewritten file has a new time even when its
    // bytes are the same.
    node->modified = ++m_clock;
}

void FakeFileSystem::AddFileLink(const std::string& path, const std::string& data) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // AddFile locks the mutex a second time on this thread, which works because it is recursive.
    AddFile(path, data);
    MakePath(path)->fileLink = true;
}

void FakeFileSystem::Touch(const std::string& path, int64_t modified) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A path that does not exist yet is made, as a folder.
    MakePath(path)->modified = modified;
}

// For "C:\Dorv\a.dat" this gives the node of C:\Dorv and the name "a.dat". A drive's root has no
// parent. The name is set even when the parent turns out to be missing, and keeps the caller's
// spelling.
FakeFileSystem::Node* FakeFileSystem::Parent(const std::string& path, std::string& name) const {
    std::vector<std::string> parts = Split(path);
    if (parts.size() < 2) return nullptr;
    name = parts.back();
    std::string parentPath;
    for (size_t i = 0; i + 1 < parts.size(); ++i) parentPath += parts[i] + "\\";
    Node* parent = Lookup(parentPath);
    return parent && parent->directory && !parent->directoryLink ? parent : nullptr;
}

// Takes a folder away with everything in it, so callers that may remove only a file or an empty
// folder must check first. Pointers to the removed nodes are invalid afterwards.
void FakeFileSystem::Remove(const std::string& path) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::string name;
    Node* parent = Parent(path, name);
    if (!parent) return;
    auto& children = parent->children;
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (SameName(it->first, name)) {
            children.erase(it);
            return;
        }
    }
}

bool FakeFileSystem::QueryEntry(const std::string& path, EntryStatus& status) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    status = EntryStatus{};
    if (!Enter(Call::kQuery, path)) return false;
    if (m_inner) return m_inner->QueryEntry(path, status);
    const Node* node = Lookup(path);
    // An entry that is not there is an answer, not a failure: the result is true and status keeps
    // its defaults. False means that the question could not be answered.
    if (!node) return true;
    // Links are tested first because their nodes are also marked as file or folder. They report no
    // size and no time.
    if (node->fileLink || node->directoryLink) {
        status.kind = EntryKind::kLink;
    } else if (node->directory) {
        status.kind = EntryKind::kDirectory;
    } else {
        status.kind = EntryKind::kFile;
        status.size = node->size;
        status.modified = node->modified;
    }
    return true;
}

bool FakeFileSystem::DeleteOneFile(const std::string& path) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!Enter(Call::kDelete, path)) return false;
    if (m_inner) return m_inner->DeleteOneFile(path);
    const Node* node = Lookup(path);
    // A folder link can be deleted like a file, a real folder cannot.
    if (!node || (node->directory && !node->directoryLink)) return false;
    Remove(path);
    return true;
}

bool FakeFileSystem::RenameWithoutReplacing(const std::string& from, const std::string& to) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!Enter(Call::kRename, from)) return false;
    if (m_inner) return m_inner->RenameWithoutReplacing(from, to);
    std::string fromName;
    std::string toName;
    Node* parent = Parent(from, fromName);
    // Both paths must lie in the same folder, and the new name must be free. As names are compared
    // without case, renaming "a.dat" to "A.dat" is refused too.
    if (!parent || parent != Parent(to, toName) || Lookup(to)) return false;
    for (auto& child : parent->children)
        if (SameName(child.first, fromName)) {
            // Only the name changes; the node keeps its data, time and attributes.
            child.first = toName;
            return true;
        }
    return false;
}

void FakeFileSystem::RemoveStaleTemporaries(const std::string& path) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Goes to the log only, without Enter, so it cannot be made to fail.
    log.push_back("stale " + path);
    if (m_inner) return m_inner->RemoveStaleTemporaries(path);
    for (auto it = staleTemporaries.begin(); it != staleTemporaries.end();) {
        const size_t slash = it->find_last_of('\\');
        // Only temporaries directly in the folder go, not those in its sub-folders. The path has
        // to come without a closing backslash to match.
        if (slash != std::string::npos && EqualsNoCase(it->substr(0, slash), path)) {
            Remove(*it);
            it = staleTemporaries.erase(it);
        } else {
            ++it;
        }
    }
}

bool FakeFileSystem::RemoveEmptyDirectory(const std::string& path) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!Enter(Call::kRemoveDirectory, path)) return false;
    if (m_inner) return m_inner->RemoveEmptyDirectory(path);
    const Node* node = Lookup(path);
    if (!node || !node->directory || node->directoryLink || !node->children.empty()) return false;
    Remove(path);
    return true;
}

int FakeFileSystem::CompareFiles(const std::string& first, const std::string& second) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Two paths are involved, so Enter is not used: the call is recorded under the second one,
    // while a failure can be planned for either, as kOpen for the first and as kCompare for the
    // second.
    m_calls.emplace_back(Call::kCompare, second);
    log.push_back("compare " + first + " " + second);
    if (Failing(Call::kOpen, first)) return kFirstUnreadable;
    if (Failing(Call::kCompare, second)) return kSecondUnreadable;
    if (m_inner) return m_inner->CompareFiles(first, second);
    const Node* a = Lookup(first);
    if (!a || a->directory) return kFirstUnreadable;
    const Node* b = Lookup(second);
    if (!b || b->directory) return kSecondUnreadable;
    // The size is compared as well because AddFileOfSize leaves the data empty: two such files of
    // 5 and 7 bytes differ in nothing else.
    return a->data == b->data && a->size == b->size ? kFilesEqual : kFilesDiffer;
}

bool FakeFileSystem::FingerprintFile(const std::string& path, Fingerprint& fingerprint) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Planned failures for opening apply here as they do to ReadWholeFile.
    if (!Enter(Call::kOpen, path)) return false;
    if (m_inner) return m_inner->FingerprintFile(path, fingerprint);
    const Node* node = Lookup(path);
    // What was read is the whole file as its size tells, or no fingerprint.
    if (!node || node->directory || node->data.size() != node->size) return false;
    fingerprint = FingerprintOf(node->data);
    return true;
}

bool FakeFileSystem::ReplaceWholeFile(const std::string& path, const std::string& bytes) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!Enter(Call::kReplace, path)) return false;
    if (m_inner) return m_inner->ReplaceWholeFile(path, bytes);
    const Node* existing = Lookup(path);
    if (existing && existing->directory) return false;
    // Missing folders on the way are made, and an existing file gets a new time.
    AddFile(path, bytes);
    return true;
}

// The in-memory tree refuses nothing by a confining folder; a real one behind it may.
void FakeFileSystem::ConfineChangesTo(const std::string& folder) {
    if (m_inner) m_inner->ConfineChangesTo(folder);
}

std::string FakeFileSystem::ChangeRefusal(const std::string& path) {
    return m_inner ? m_inner->ChangeRefusal(path) : std::string();
}

std::vector<bool> FakeFileSystem::ReplaceWholeFiles(const std::vector<WholeFile>& files) {
    if (m_inner) return m_inner->ReplaceWholeFiles(files);
    // One by one, each through the virtual call, so that a derived fake sees every file.
    std::vector<bool> replaced;
    // A file that fails does not stop those after it; the results are in the order of the files.
    for (const WholeFile& file : files) replaced.push_back(ReplaceWholeFile(file.path, file.bytes));
    return replaced;
}

bool FakeFileSystem::AppendDurably(const std::string& path, const std::string& bytes) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!Enter(Call::kAppend, path)) return false;
    if (m_inner) return m_inner->AppendDurably(path, bytes);
    Node* existing = Lookup(path);
    if (!existing) {
        AddFile(path, bytes);
        return true;
    }
    if (existing->directory || existing->directoryLink || existing->fileLink) return false;
    existing->data += bytes;
    // The size follows the data again. The file's time is left as it was.
    existing->size = existing->data.size();
    return true;
}

// Lets a test have a huge file without its bytes. Unless the size is 0, such a file can be neither
// fingerprinted nor copied within the tree, since its data is shorter than its size says.
void FakeFileSystem::AddFileOfSize(const std::string& path, uint64_t size) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Node* node = MakePath(path);
    node->directory = false;
    node->data.clear();
    node->size = size;
}

void FakeFileSystem::AddDirectory(const std::string& path) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    MakePath(path);
}

void FakeFileSystem::AddDirectoryLink(const std::string& path) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // From now on Lookup finds the link itself but nothing below it, and it can no longer be
    // listed.
    MakePath(path)->directoryLink = true;
}

void FakeFileSystem::AddFileLink(const std::string& path, uint64_t size) {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    AddFileOfSize(path, size);
    Lookup(path)->fileLink = true;
}

// The node still belongs to the tree; the pointer is good until the entry is removed.
const FakeFileSystem::Node* FakeFileSystem::Find(const std::string& path) const { return Lookup(path); }

bool FakeFileSystem::IsFile(const std::string& path) const {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Node* node = Lookup(path);
    return node && !node->directory;
}

bool FakeFileSystem::IsDirectory(const std::string& path) const {
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Node* node = Lookup(path);
    return node && node->directory;
}

std::unique_ptr<IDirectorySearch> FakeFileSystem::FindInTree(const std::string& pattern) {
    const size_t separator = pattern.find_last_of("\\/");
    // Only a whole folder can be listed, so a pattern such as "C:\Dorv\*.dat" finds nothing.
    if (separator == std::string::npos || pattern.substr(separator + 1) != "*.*") return nullptr;
    const std::string directory = pattern.substr(0, separator);
    Node* node = Lookup(directory);
    if (!node || !node->directory || node->directoryLink) return nullptr;
    // For "C:\*.*" the directory is "C:" and the prefix "C:\". An empty directory has been refused
    // by Lookup before, so back() has a character to look at.
    const std::string prefix = directory.back() == '\\' ? directory : directory + "\\";
    std::vector<FindEntry> entries;
    // A root directory has no "." and "..", every other one has them first.
    if (Split(directory).size() > 1) {
        for (const char* dots : {".", ".."}) {
            FindEntry entry;
            entry.name = dots;
            entry.fullPath = prefix + dots;
            entry.isDirectory = true;
            entry.isDots = true;
            entries.push_back(entry);
        }
    }
    for (const auto& [name, child] : node->children) {
        FindEntry entry;
        entry.name = name;
        entry.fullPath = prefix + name;
        entry.isDirectory = child->directory;
        entry.isDirectoryLink = child->directoryLink;
        entry.isLink = child->directoryLink || child->fileLink;
        entry.size = child->size;
        // Folders are listed with time and attributes 0, whatever their nodes hold.
        entry.modified = child->directory ? 0 : child->modified;
        entry.attributes = child->directory ? 0 : child->attributes;
        entries.push_back(entry);
    }
    return std::make_unique<TreeSearch>(std::move(entries));
}

bool FakeFileSystem::MakeDirectoryInTree(const std::string& path) {
    std::vector<std::string> parts = Split(path);
    if (parts.size() < 2) return false;
    const std::string name = parts.back();
    std::string parentPath;
    for (size_t i = 0; i + 1 < parts.size(); ++i) parentPath += parts[i] + "\\";
    Node* parent = Lookup(parentPath);
    // Makes one level only: the parent must be there, and a file or folder of the same name, in
    // whatever case, makes it fail.
    if (!parent || !parent->directory || parent->directoryLink || Child(parent, name)) return false;
    parent->children.emplace_back(name, std::make_unique<Node>());
    parent->children.back().second->directory = true;
    return true;
}

bool FakeFileSystem::CopyInTree(const std::string& from, const std::string& to, Fingerprint* fingerprint) {
    if (from.empty() || to.empty()) return false;
    Node* source = Lookup(from);
    if (!source || source->directory) return false;
    // The open source: its length and time, checked again at the end.
    const uint64_t opened = source->size;
    const int64_t openedTime = source->modified;
    // The bytes are taken before a fault changes the source, as if they had been read by then.
    std::string read = source->data;
    std::optional<ReadFault> fault;
    // A fault planned for this file is used up by one copy and goes before readFaultIf, which is
    // asked again at each copy without one.
    if (const auto planned = m_readFaults.find(from); planned != m_readFaults.end()) {
        fault = planned->second;
        m_readFaults.erase(planned);
    } else if (readFaultIf) {
        fault = readFaultIf(from);
    }
    // An empty file has nothing to cut, so its copy succeeds in spite of this fault.
    if (fault == ReadFault::kShortRead) read.resize(read.size() / 2);
    if (fault == ReadFault::kSourceResized) {
        // The source stays changed in the tree after the copy has failed, so a second attempt
        // copies the longer file.
        source->data += "+";
        source->size = source->data.size();
        source->modified = ++m_clock;
    }
    if (fault == ReadFault::kSourceRetimed) source->modified = ++m_clock;
    // For a source of 3 bytes, a short read gives 1 and a resized source has 4, so either ends
    // here. A retimed one has the right length and is caught by its time alone. The target has not
    // been touched yet.
    if (read.size() != opened || source->size != opened || source->modified != openedTime) return false;
    const Node* existing = Lookup(to);
    if (existing && existing->directory) return false;
    // A file on the way is no folder to make or to copy into.
    const std::vector<std::string> parts = Split(Resolve(to));
    std::string way = parts.front();
    for (size_t i = 1; i + 1 < parts.size(); ++i) {
        way += "\\" + parts[i];
        const Node* step = Lookup(way);
        // Below a missing folder there is nothing that could be in the way.
        if (!step) break;
        if (!step->directory) return false;
    }
    // Like the shell: missing directories are made, an existing file is replaced, and the
    // copy carries the source's attributes.
    const std::string data = read;
    const uint64_t size = source->size;
    const unsigned attributes = source->attributes;
    // Size, attributes and time are taken before AddFile, which would overwrite them if source and
    // target were the same node.
    const int64_t modified = source->modified;
    AddFile(to, data, attributes);
    Node* copied = MakePath(to);
    copied->size = size;
    // AddFile has stamped the target with a new time; the copy is to carry the source's.
    copied->modified = modified;
    // AddFile leaves this mark alone, so a link that stood at the target has to be turned into a
    // plain file here.
    copied->fileLink = false;
    if (fingerprint) *fingerprint = FingerprintOf(data);
    return true;
}

}  // namespace setup::test
