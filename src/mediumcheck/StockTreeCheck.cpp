/*
 * Watches the walk of one stock's tree and turns what it is shown into findings, the deepest paths
 * and a disc size. Entering a folder opens a record on a stack, each entry adds a hash of its name
 * to the innermost record, and leaving the folder closes the record and looks for equal hashes.
 * Only equal hashes cause a second listing that compares the names themselves, so large trees are
 * passed without keeping their names. The walk must pair its calls for entering and leaving, since
 * m_depth alone says which record is open.
 */
#include "mediumcheck/StockTreeCheck.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "base/TextCase.h"
#include "model/CatalogueNames.h"
#include "mediumcheck/DiscSizes.h"
#include "mediumcheck/MediumFile.h"
#include "model/FolderListing.h"
#include "model/MediumLayout.h"

namespace setup {

namespace {

// 4,294,967,296 bytes, one more than the largest file FAT32 can hold, so a file of exactly this
// size is already reported.
constexpr uint64_t kFourGiB = uint64_t{1} << 32;

// The longest search pattern ("folder\*.*") a directory search takes: MAX_PATH less its NUL.
constexpr size_t kMaxSearchPattern = 259;

}  // namespace

// The kind of the entry is tested before its readability, so an entry gets at most one finding
// here, and a FIFO without read permission is named as a FIFO.
void CheckFileReadable(const std::string& sourceDir, const FindEntry& entry, std::vector<MediumFinding>& findings) {
    if (entry.isDirectory || entry.isLink) return;
    if (entry.isOther)
        findings.push_back({FindingKind::kNotRegularFile, Severity::kError,
                            "Keine gewöhnliche Datei (FIFO, Gerät oder Socket)", OnMedium(sourceDir, entry.fullPath),
                            "kann sie nicht kopieren und meldet sie als nicht kopiert"});
    else if (entry.unreadable)
        findings.push_back({FindingKind::kUnreadable, Severity::kError, "Datei nicht lesbar (keine Leserechte)",
                            OnMedium(sourceDir, entry.fullPath),
                            "kann sie nicht kopieren und meldet sie als nicht kopiert"});
}

void ReportFolderNotSearched(const std::string& sourceDir, const std::string& folder,
                             std::vector<MediumFinding>& findings) {
    // The limit applies to the pattern, not to the folder alone: "\*.*" adds 4 characters, so a
    // folder path of 255 characters gives 259 and still fits, while one of 256 is too deep.
    const size_t pattern = folder.size() + std::string(kAllEntries).size();
    // The caller knows only that the search failed. The length decides the reason given, and a
    // folder within the limit is put down as unreadable.
    if (pattern > kMaxSearchPattern)
        findings.push_back({FindingKind::kTooDeep, Severity::kError,
                            "Ordner liegt tiefer, als eine Verzeichnissuche reicht (" + std::to_string(pattern) +
                                " Zeichen mit \\*.*, höchstens " + std::to_string(kMaxSearchPattern) + ")",
                            OnMedium(sourceDir, folder),
                            "übergeht ihn: was darin liegt, wird weder gemessen noch kopiert"});
    else
        findings.push_back({FindingKind::kUnreadable, Severity::kError, "Ordner nicht lesbar",
                            OnMedium(sourceDir, folder),
                            "übergeht ihn: was darin liegt, wird weder gemessen noch kopiert"});
}

void StockTreeCheck::DirectoryEntered(const std::string& pattern) {
    // The stack grows only at a depth not reached before; otherwise the record of an earlier
    // folder at this depth is used again, along with the memory of its hash list.
    if (m_depth == m_folders.size()) m_folders.emplace_back();
    Folder& folder = m_folders[m_depth++];
    folder.pattern = pattern;
    // A reused record still holds the names of the folder before it; left in, they would be
    // compared with the names of this one.
    folder.nameHashes.clear();
    m_discBytes += kSectorBytes;  // the folder's own record
}

void StockTreeCheck::DirectoryLeft() {
    // The record stays in the vector after m_depth drops, so the reference remains valid for the
    // checks below.
    Folder& folder = m_folders[--m_depth];
    // Sorting brings equal hashes side by side, so one pass over neighbours finds a repeat.
    std::sort(folder.nameHashes.begin(), folder.nameHashes.end());
    if (std::adjacent_find(folder.nameHashes.begin(), folder.nameHashes.end()) != folder.nameHashes.end())
        CheckLetterCase(folder);
}

// Rare: two names of the folder may differ only in letter case. The folder is listed again
// and its names compared for real.
void StockTreeCheck::CheckLetterCase(const Folder& folder) {
    std::vector<FindEntry> entries;
    const FolderListing listing = ListFolderEntries(m_fs, folder.pattern, entries);
    if (listing == FolderListing::kNotSearched) return;
    // Maps each folded name to the first spelling met. Different names that merely share a hash
    // get different keys and give no finding. Three spellings of one name give two findings, each
    // naming the first spelling.
    std::unordered_map<std::string, std::string> seen;
    for (const FindEntry& entry : entries) {
        const auto [first, inserted] = seen.emplace(Folded(entry.name), entry.name);
        if (!inserted)
            m_findings.push_back({FindingKind::kNamesDifferInCase, Severity::kError,
                                  "\"" + first->second + "\" und \"" + entry.name +
                                      "\" unterscheiden sich nur in der Groß- und Kleinschreibung",
                                  OnMedium(m_sourceDir, entry.fullPath),
                                  "kopiert beide an dieselbe Stelle: eins überschreibt das andere"});
    }
    // Listed once to its end by the walk, but not this time: the folder is named, not passed.
    if (listing == FolderListing::kPartWay)
        ReportFolderNotSearched(m_sourceDir, folder.pattern.substr(0, folder.pattern.size() - (sizeof kAllEntries - 1)),
                                m_findings);
}

void StockTreeCheck::Entry(const FindEntry& entry) {
    // Strings are made only for what is kept: the walk may pass hundreds of thousands of files.
    const size_t belowLength = entry.fullPath.size() > m_root.size() ? entry.fullPath.size() - m_root.size() : 0;
    std::string& deepest = entry.isDirectory ? m_deepestDirectory : m_deepestFile;
    // Keeps the part of the path below the root: with a root of 10 characters and a path of 25,
    // the last 15. Of several paths of equal length the first one stays.
    if (belowLength > deepest.size()) deepest = entry.fullPath.substr(entry.fullPath.size() - belowLength);
    // Folders are left out here because DirectoryEntered already counts a sector for each one it
    // opens.
    if (!entry.isDirectory) m_discBytes += SectorsOf(entry.size) * kSectorBytes;

    // A lambda, so that the place is put together only when a finding needs it.
    const auto where = [&] { return OnMedium(m_sourceDir, entry.fullPath); };
    // An entry shown while no folder is open has no record to go into, and m_depth - 1 would wrap
    // around.
    if (m_depth > 0) m_folders[m_depth - 1].nameHashes.push_back(FoldedHash(entry.name));
    const std::string& name = entry.name;
    // An empty name fails the first test, so back() is never called on one. Windows drops a dot or
    // space at the end of a name, so "a." would be created as "a".
    if (!IsPlainDirectoryName(name) || name.back() == '.' || name.back() == ' ')
        m_findings.push_back({FindingKind::kBadFileName, Severity::kError,
                              "Name, den Windows nicht oder nur verändert anlegt", where(),
                              "kann " + std::string(entry.isDirectory ? "den Ordner" : "die Datei") +
                                  " nicht richtig anlegen; Kopieren schlägt fehl oder trifft einen anderen Namen"});
    if (!entry.isDirectory && entry.size >= kFourGiB)
        m_findings.push_back({FindingKind::kFileOver4GiB, Severity::kWarning,
                              "Datei von 4 GiB oder mehr (" + std::to_string(entry.size) + " Bytes)", where(),
                              "kopiert sie, aber FAT32-Ziele nehmen sie nicht auf, und die Disc braucht UDF"});
    CheckFileReadable(m_sourceDir, entry, m_findings);
    // Links are reported here alone, since CheckFileReadable passes over them; the other tests
    // above still apply to a link's own name and size.
    if (entry.isLink)
        m_findings.push_back(
            {FindingKind::kLink, Severity::kError, "Verknüpfung (symbolischer Link oder Abzweigung)", where(),
             entry.isDirectoryLink ? "folgt ihr nicht: was dahinter liegt, wird nicht installiert"
                                   : "kopiert, worauf sie zeigt; auf einer Disc ohne Links fehlt sie"});
}

void StockTreeCheck::DirectoryNotSearched(const FindEntry& directory) {
    ReportFolderNotSearched(m_sourceDir, directory.fullPath, m_findings);
}

}  // namespace setup
