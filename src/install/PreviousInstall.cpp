/*
 * Tells from a stock's record which files an earlier installation put into the same folder, and
 * deletes those a new medium no longer holds. Load accepts a record only after the folder checks
 * and builds an index from folded path to recorded versions; without a successful Load, lookups
 * find nothing and removals refuse. The index and the pointers handed out refer to entries of
 * m_record, so they hold only until the next Load. Dropped picks the candidates, and RemoveDropped
 * checks each against the disk before deleting it.
 */
#include "install/PreviousInstall.h"

#include <unordered_set>

#include "base/TextCase.h"
#include "platform/Platform.h"

namespace setup {
namespace {

// A path such as "C:\Dorv\" loses its trailing backslash, while "C:\" with its three characters
// keeps it, since "C:" alone would not name the root.
std::string WithoutTrailingBackslash(std::string path) {
    while (path.size() > 3 && path.back() == '\\') path.pop_back();
    return path;
}

// Unreadable folders add no names, so Dropped pairs this set with BelowUnreadable.
void CollectFiles(const StockFolder& folder, const std::string& prefix, std::unordered_set<std::string>& out) {
    for (const StockTreeEntry& entry : folder.entries) {
        if (entry.kind == StockTreeEntry::Kind::kFile) out.insert(FoldedPath(prefix + entry.name));
        else if (entry.kind == StockTreeEntry::Kind::kFolder) CollectFiles(*entry.folder, prefix + entry.name + "\\", out);
    }
}

// Whether something below an unreadable folder of the medium could be at relative: such a
// file may still be on the medium, so it is never taken for dropped.
bool BelowUnreadable(const StockFolder& root, const std::string& relative) {
    const StockFolder* folder = &root;
    size_t start = 0;
    for (;;) {
        // Only the folders before the last separator are looked up: "A\B\x.txt" tries "A", then
        // "B", and ends at "x.txt" with false.
        const size_t separator = relative.find('\\', start);
        if (separator == std::string::npos) return false;
        const std::string name = relative.substr(start, separator - start);
        const StockTreeEntry* found = nullptr;
        for (const StockTreeEntry& entry : folder->entries)
            if (EqualsNoCase(entry.name, name)) found = &entry;
        if (!found || found->kind == StockTreeEntry::Kind::kFile) return false;
        if (found->kind == StockTreeEntry::Kind::kUnreadableFolder) return true;
        folder = found->folder.get();
        start = separator + 1;
    }
}

}  // namespace

std::string FoldedPath(const std::string& relative) {
    std::string folded = relative;
    for (char& c : folded) c = UpperCase(c);
    return folded;
}

void CPreviousInstall::Load(const std::string& section, const std::string& stockFolder) {
    m_usable = false;
    m_byName.clear();
    m_folder = WithoutTrailingBackslash(stockFolder);
    std::string problem;
    StockRecord record;
    if (ReadStockRecord(section, record, problem) != RecordRead::kRead) return;
    if (record.kind != RecordKind::kInstalled || record.beingRemoved) return;
    // The record must name this very folder, and the folder must be a folder, not a link.
    IFileSystem& fs = *Sys().fs;
    EntryStatus status;
    if (!fs.QueryEntry(m_folder, status) || status.kind != EntryKind::kDirectory) return;
    if (!fs.SameDirectory(record.folder, m_folder)) return;
    // An identity that cannot be had is an empty optional, which differs from the recorded one and
    // so refuses the record. A record without an identity relies on SameDirectory alone.
    if (record.identity && IdentityOf(m_folder) != record.identity) return;
    // Must come before the index is built, because its pointers lead into m_record's vectors.
    m_record = std::move(record);
    for (const RecordedFile& file : m_record.files) m_byName[FoldedPath(file.path)].push_back(&file);
    // Appended after the record's own versions, so that Find returns the recorded version when
    // there is one and the pending one otherwise.
    for (const RecordedFile& file : m_record.pending) m_byName[FoldedPath(file.path)].push_back(&file);
    m_usable = true;
}

const RecordedFile* CPreviousInstall::Find(const std::string& relative) const {
    if (!m_usable) return nullptr;
    const auto found = m_byName.find(FoldedPath(relative));
    // A key is entered only together with a version, so front has an element to return.
    return found == m_byName.end() ? nullptr : found->second.front();
}

bool CPreviousInstall::RecordedAs(const std::string& relative, uint64_t size, int64_t modified) const {
    if (!m_usable) return false;
    const auto found = m_byName.find(FoldedPath(relative));
    if (found == m_byName.end()) return false;
    for (const RecordedFile* file : found->second)
        if (file->size == size && file->modified == modified) return true;
    return false;
}

bool CPreviousInstall::StillAsRecorded(const std::string& path, const RecordedFile& recorded) {
    EntryStatus status;
    return Sys().fs->QueryEntry(path, status) && status.kind == EntryKind::kFile && status.size == recorded.size &&
           status.modified == recorded.modified;
}

std::vector<const RecordedFile*> CPreviousInstall::Dropped(const StockTree& tree) const {
    std::vector<const RecordedFile*> dropped;
    if (!m_usable) return dropped;
    std::unordered_set<std::string> onMedium;
    CollectFiles(tree.root, "", onMedium);
    // A path that is both recorded and pending can be returned twice, once for each version.
    for (const std::vector<RecordedFile>* files : {&m_record.files, &m_record.pending})
        for (const RecordedFile& file : *files)
            if (!onMedium.count(FoldedPath(file.path)) && !BelowUnreadable(tree.root, file.path)) dropped.push_back(&file);
    return dropped;
}

bool CPreviousInstall::RemoveDropped(const RecordedFile& file) const {
    if (!m_usable || !IsInsidePath(file.path)) return false;
    IFileSystem& fs = *Sys().fs;
    // Every folder on the way must be a plain folder.
    std::string path = m_folder;
    size_t start = 0;
    for (size_t separator; (separator = file.path.find('\\', start)) != std::string::npos; start = separator + 1) {
        // For "A\B\x.txt" path grows to m_folder\A, then to m_folder\A\B; the file itself is left
        // to StillAsRecorded.
        path.append(1, '\\').append(file.path, start, separator - start);
        EntryStatus status;
        if (!fs.QueryEntry(path, status) || status.kind != EntryKind::kDirectory) return false;
    }
    const std::string full = m_folder + "\\" + file.path;
    return StillAsRecorded(full, file) && fs.DeleteOneFile(full);
}

}  // namespace setup
