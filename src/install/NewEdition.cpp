/*
 * Compares a stock's folder with the record of its earlier installation, and deletes from it only
 * what still matches. Load decides once whether the record may be used and fills the lookup
 * tables; while it is unusable, lookups find nothing and removals refuse. Paths are folded to one
 * letter case before they are looked up. The tables and the returned pointers refer to entries
 * inside the loaded record, so they hold only until the next Load. Dropped finds what the medium
 * no longer has, and the two removal methods check the folder again before they delete.
 */
#include "install/NewEdition.h"

#include <optional>
#include <unordered_set>

#include "base/PathText.h"
#include "base/TextCase.h"
#include "model/FolderListing.h"
#include "model/MediumLayout.h"
#include "platform/Platform.h"

namespace setup {
namespace {

// Adds the folded path of each file it can reach, so "A.txt" in "Bilder" is entered as the folded
// form of "Bilder\A.txt". Unreadable folders add nothing, which is why Dropped also asks
// BelowUnreadable.
void CollectFiles(const StockFolder& folder, const std::string& prefix, std::unordered_set<std::string>& out) {
    for (const StockTreeEntry& entry : folder.entries) {
        if (entry.kind == StockTreeEntry::Kind::kFile) out.insert(Folded(prefix + entry.name));
        else if (entry.kind == StockTreeEntry::Kind::kFolder) CollectFiles(*entry.folder, prefix + entry.name + "\\", out);
    }
}

// Whether something below an unreadable folder of the medium could be at relative: such a
// file may still be on the medium, so it is never taken for dropped.
bool BelowUnreadable(const StockFolder& root, const std::string& relative) {
    const StockFolder* folder = &root;
    size_t start = 0;
    for (;;) {
        // For "A\B\x.txt" this looks up "A", then "B" inside it, and stops at the file name, which
        // has no separator after it and is not looked up.
        const size_t separator = relative.find('\\', start);
        if (separator == std::string::npos) return false;
        const std::string name = relative.substr(start, separator - start);
        const StockTreeEntry* found = nullptr;
        for (const StockTreeEntry& entry : folder->entries)
            if (EqualsNoCase(entry.name, name)) found = &entry;
        // A folder that is absent from the medium, or a file in its place, means that nothing can
        // lie below it there.
        if (!found || found->kind == StockTreeEntry::Kind::kFile) return false;
        if (found->kind == StockTreeEntry::Kind::kUnreadableFolder) return true;
        folder = found->folder.get();
        start = separator + 1;
    }
}

}  // namespace

void CNewEdition::Load(const std::string& section, const std::string& stockFolder) {
    // Cleared first, so that each early return below leaves the edition unusable. m_byName points
    // into m_record and is emptied before it.
    m_usable = false;
    m_doubt.clear();
    m_byName.clear();
    m_recordNames.clear();
    m_folderNames.clear();
    m_record = StockRecord{};
    m_folder = WithoutTrailingBackslash(stockFolder);
    std::string problem;
    StockRecord record;
    const RecordRead read = ReadStockRecord(section, record, problem);
    IFileSystem& fs = m_fs;
    EntryStatus status;
    // A record file that is there but cannot be used (broken, not trusted, unreadable, its
    // journal broken) proves nothing either way: the folder may hold the installation and
    // a user's files. A folder in the record's place is no record.
    if (read == RecordRead::kUnusable) {
        const std::string path = StockRecordPath(Sys().records->CommonDataDirectory(), section);
        if (!fs.QueryEntry(path, status) || status.kind == EntryKind::kFile) m_doubt = problem;
    }
    if (read != RecordRead::kRead) return;
    if (record.kind != RecordKind::kInstalled || record.beingRemoved) return;
    // The record must name this very folder, and the folder must be a folder, not a link.
    const std::string unchecked = "Der Ordner \"" + m_folder + "\" lässt sich nicht mit seiner Dateiliste vergleichen.";
    if (!fs.QueryEntry(m_folder, status)) {
        m_doubt = unchecked;
        return;
    }
    if (status.kind != EntryKind::kDirectory) return;
    // A folder of the recorded path that is not the recorded one is a check that failed,
    // or a folder put in its place; either way its files cannot be told apart.
    if (!fs.SameDirectory(record.folder, m_folder)) {
        // Equal path text that fails SameDirectory leaves a doubt; a different path only means
        // that the record is about another place, so there is nothing to doubt.
        if (EqualsNoCase(WithoutTrailingBackslash(record.folder), m_folder)) m_doubt = unchecked;
        return;
    }
    if (record.identity) {
        const std::optional<FolderIdentity> identity = IdentityOf(m_folder);
        // When no identity can be had, the empty optional also differs from the recorded one, so
        // the next line returns with the doubt set. An identity that was read but differs returns
        // without a doubt.
        if (!identity) m_doubt = unchecked;
        if (identity != record.identity) return;
    }
    // Moved into place before the pointers below are taken; changing the file vectors after this
    // would leave them dangling.
    m_record = std::move(record);
    for (const RecordedFile& file : m_record.files) {
        m_byName[Folded(file.path)].push_back(&file);
        m_recordNames.insert(Folded(file.path));
    }
    // Pending files go into m_byName but not into m_recordNames, because Owns accepts a name found
    // there without looking at the file. They come after the record's own version, so that one is
    // tried first.
    for (const RecordedFile& file : m_record.pending) m_byName[Folded(file.path)].push_back(&file);
    for (const std::string& folder : m_record.folders) m_folderNames.insert(Folded(folder));
    m_usable = true;
}

bool CNewEdition::Owns(const std::string& relative) const {
    if (!m_usable) return false;
    return m_recordNames.count(Folded(relative)) != 0 || MatchingVersion(relative) != nullptr;
}

const RecordedFile* CNewEdition::MatchingVersion(const std::string& relative) const {
    if (!m_usable) return nullptr;
    const auto found = m_byName.find(Folded(relative));
    if (found == m_byName.end()) return nullptr;
    for (const RecordedFile* file : found->second)
        if (StillAsRecorded(m_fs, JoinPath(m_folder, relative), *file)) return file;
    return nullptr;
}

const RecordedFile* CNewEdition::RecordedVersion(const std::string& relative, uint64_t size,
                                                      int64_t modified) const {
    if (!m_usable) return nullptr;
    const auto found = m_byName.find(Folded(relative));
    if (found == m_byName.end()) return nullptr;
    for (const RecordedFile* file : found->second)
        if (file->size == size && file->modified == modified) return file;
    return nullptr;
}

bool CNewEdition::RecordedAs(const std::string& relative, uint64_t size, int64_t modified) const {
    return RecordedVersion(relative, size, modified) != nullptr;
}

bool CNewEdition::StillAsRecorded(IFileSystem& fs, const std::string& path, const RecordedFile& recorded) {
    EntryStatus status;
    return fs.QueryEntry(path, status) && status.kind == EntryKind::kFile && status.size == recorded.size &&
           status.modified == recorded.modified;
}

bool CNewEdition::ContentAsRecorded(IFileSystem& fs, const std::string& path, const RecordedFile& recorded) {
    if (!StillAsRecorded(fs, path, recorded)) return false;
    // Without a fingerprint in the record, size and time have to suffice.
    if (!recorded.fingerprint) return true;
    Fingerprint now;
    return fs.FingerprintFile(path, now) && now == *recorded.fingerprint;
}

std::vector<const RecordedFile*> CNewEdition::Dropped(const StockTree& tree) const {
    std::vector<const RecordedFile*> dropped;
    if (!m_usable) return dropped;
    std::unordered_set<std::string> onMedium;
    CollectFiles(tree.root, "", onMedium);
    // A path that is both recorded and pending can appear twice, once for each version.
    for (const std::vector<RecordedFile>* files : {&m_record.files, &m_record.pending})
        for (const RecordedFile& file : *files)
            if (!onMedium.count(Folded(file.path)) && !BelowUnreadable(tree.root, file.path)) dropped.push_back(&file);
    return dropped;
}

bool CNewEdition::PlainFoldersOnTheWay(const std::string& relative) const {
    IFileSystem& fs = m_fs;
    std::string path = m_folder;
    size_t start = 0;
    // For "A\B\x.txt" this checks A and then A\B below m_folder. A plain "x.txt" has no separator,
    // so the loop does not run and the answer is true.
    for (size_t separator; (separator = relative.find('\\', start)) != std::string::npos; start = separator + 1) {
        path = JoinPath(path, std::string_view(relative).substr(start, separator - start));
        EntryStatus status;
        if (!fs.QueryEntry(path, status) || status.kind != EntryKind::kDirectory) return false;
    }
    return true;
}

bool CNewEdition::RemoveDropped(const RecordedFile& file, bool* changed) const {
    if (!m_usable || !IsInsidePath(file.path) || !PlainFoldersOnTheWay(file.path)) return false;
    const std::string full = JoinPath(m_folder, file.path);
    // Tested apart from the content, so that a file that is gone or has another size or time
    // returns false without setting changed.
    if (!StillAsRecorded(m_fs, full, file)) return false;
    if (!ContentAsRecorded(m_fs, full, file)) {
        if (changed) *changed = true;
        return false;
    }
    return m_fs.DeleteOneFile(full);
}

bool CNewEdition::RecordsFolder(const std::string& relative) const {
    return m_usable && m_folderNames.count(Folded(relative)) != 0;
}

bool CNewEdition::PlanFolderRemoval(const std::string& path, const std::string& relative,
                                         std::vector<std::pair<std::string, std::string>>& files,
                                         std::vector<std::string>& folders) const {
    // Entered before its contents, so that parents precede children. On false both lists may be
    // partly filled and must not be used.
    folders.push_back(path);
    std::vector<FindEntry> entries;
    if (ListFolderEntries(m_fs, path + kAllEntries, entries) != FolderListing::kWhole) return false;
    for (const FindEntry& entry : entries) {
        const std::string below = relative + "\\" + entry.name;
        // Tested before isDirectory, so that the recursion does not enter a link.
        if (entry.isLink || entry.isDirectoryLink || entry.isOther) return false;
        if (entry.isDirectory) {
            if (!RecordsFolder(below) || !PlanFolderRemoval(entry.fullPath, below, files, folders)) return false;
            continue;
        }
        const RecordedFile* version = MatchingVersion(below);
        if (!version || !ContentAsRecorded(m_fs, entry.fullPath, *version)) return false;
        files.emplace_back(entry.fullPath, below);
    }
    return true;
}

bool CNewEdition::RemoveRecordedFolder(const std::string& relative, std::vector<std::string>& removed) const {
    if (!RecordsFolder(relative) || !IsInsidePath(relative) || !PlainFoldersOnTheWay(relative)) return false;
    IFileSystem& fs = m_fs;
    const std::string path = JoinPath(m_folder, relative);
    EntryStatus status;
    if (!fs.QueryEntry(path, status) || status.kind != EntryKind::kDirectory) return false;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> folders;
    // The whole tree is checked before the first deletion, so one foreign file deep inside keeps
    // everything.
    if (!PlanFolderRemoval(path, relative, files, folders)) return false;
    for (const auto& [full, below] : files) {
        // A deletion that fails ends the work with the earlier files already gone; removed then
        // names those.
        if (!fs.DeleteOneFile(full)) return false;
        removed.push_back(below);
    }
    // Folders planned as A, A\B, A\B\C are removed as A\B\C, A\B, A, because a folder must be
    // empty before it can go.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
        if (!fs.RemoveEmptyDirectory(*folder)) return false;
    return true;
}

}  // namespace setup
