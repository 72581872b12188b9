#include "wizard/TargetCheck.h"

#include "base/PathText.h"
#include "install/CopyPathBuffer.h"
#include "model/MediumLayout.h"
#include "model/SetupData.h"
#include "platform/Platform.h"

namespace setup {

namespace {

// True when inner is outer or lies below it, however the two paths reach them.
bool Within(const std::string& inner, const std::string& outer) {
    for (std::string path = inner; !path.empty(); path = ParentFolderOrRoot(path))
        if (Sys().fs->SameDirectory(path, outer)) return true;
    return false;
}

// The shortest path of a file below folder, prefix included; empty when it holds none.
void ShortestFile(const StockFolder& folder, const std::string& prefix, std::string& shortest) {
    for (const StockTreeEntry& entry : folder.entries) {
        const std::string path = prefix + "\\" + entry.name;
        if (entry.kind == StockTreeEntry::Kind::kFile && (shortest.empty() || path.size() < shortest.size()))
            shortest = path;
        if (entry.kind == StockTreeEntry::Kind::kFolder && entry.folder) ShortestFile(*entry.folder, path, shortest);
    }
}

std::string TooLong(const std::string& target, const std::string& what, const std::string& path) {
    return "Der Zielpfad \"" + target + "\" ist zu lang " + what + ": \"" + path + "\" hätte " +
           std::to_string(path.size()) + " Zeichen, ein Pfad darf höchstens " + std::to_string(CCopyPathBuffer::kMaxPath) +
           " Zeichen haben.\nBitte wählen Sie einen kürzeren Pfad.";
}

}  // namespace

std::string TargetUnfitForCopy(const CSetupData& data) {
    const std::string target = WithoutTrailingBackslash(data.m_szTargetPath);
    const std::string root = RootOf(target);
    // The nearest thing that is there on the way up must be a folder: a file named Dorv
    // (or like a folder above it) is never overwritten, and nothing could be made below it.
    for (std::string path = target; !path.empty() && path.size() > root.size(); path = ParentFolderOrRoot(path)) {
        EntryStatus status;
        if (!Sys().fs->QueryEntry(path, status) || status.kind == EntryKind::kMissing) continue;
        if (status.kind == EntryKind::kDirectory || status.kind == EntryKind::kLink) break;
        return "Der Zielpfad \"" + target + "\" lässt sich nicht verwenden: \"" + path +
               "\" ist eine Datei, kein Ordner. Setup legt die Daten in Ordnern ab und überschreibt keine Datei.\n"
               "Bitte wählen Sie einen anderen Pfad.";
    }
    // The database file, which every installation needs, and for each selected stock at least
    // its shortest file must fit; a single file that does not fails alone, as any file that
    // cannot be copied.
    const std::string database = InstalledDatabaseFile(target);
    if (database.size() > CCopyPathBuffer::kMaxPath) return TooLong(target, "für die Datenbankdatei", database);
    for (const CDataset* dataset : data.m_datasets) {
        if (!dataset->m_bSelected || !IsOffered(*dataset) || !dataset->m_pTree) continue;
        std::string shortest;
        ShortestFile(dataset->m_pTree->root, StockDirectory(target, dataset->m_strSection), shortest);
        if (shortest.size() > CCopyPathBuffer::kMaxPath)
            return TooLong(target, "für den Datenbestand " + dataset->m_strSection + ", schon seine kürzeste Datei",
                           shortest);
    }
    return std::string();
}

bool TargetOverlapsMedium(const std::string& target, const std::string& sourceDir) {
    const std::string install = NormaliseInstallDir(target);
    const std::string medium = MediumDataDirectory(sourceDir);
    return Within(install, medium) || Within(medium, install);
}

}  // namespace setup
