/*
 * Decides whether a stock's folder may be worked on, and words the refusal if not. The path
 * helpers work on text alone; folder identities then settle whether two spellings mean the same
 * folder. RefusalForFolder applies the rules in turn, each relying on what the earlier ones have
 * ruled out, and the first broken rule gives the answer.
 */
#include "run/maintenance/FolderRules.h"

#include "base/TextCase.h"
#include "model/MediumLayout.h"
#include "platform/Platform.h"

namespace setup {

namespace {

// "X:", "X:\", "\\server\share" or "\\server\share\".
bool IsRootText(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') return path.size() == 2 || (path.size() == 3 && path[2] == '\\');
    if (!path.starts_with("\\\\")) return false;
    const size_t server = path.find('\\', 2);
    // A server without a share has nothing above it either, so it counts as a root.
    if (server == std::string::npos) return true;
    const size_t share = path.find('\\', server + 1);
    return share == std::string::npos || share + 1 == path.size();
}

// False also when either identity cannot be had: the folders are then not known to be the same,
// and callers must not read it as proof that they differ.
bool SameFolder(const std::string& a, const std::string& b) {
    const std::optional<FolderIdentity> first = IdentityOf(a);
    const std::optional<FolderIdentity> second = IdentityOf(b);
    return first && second && *first == *second;
}

}  // namespace

// "C:\Spiele\" becomes "C:\Spiele", but "C:\" keeps its backslash, because "C:" alone means the
// current folder of that drive.
std::string FolderWithoutTrailingBackslash(std::string path) {
    while (path.size() > 3 && path.back() == '\\' && !IsRootText(path)) path.pop_back();
    return path;
}

// Empty for a root and for a name without a separator, which is what ends a walk upwards.
std::string ParentFolder(const std::string& path) {
    const std::string folder = FolderWithoutTrailingBackslash(path);
    if (IsRootText(folder)) return std::string();
    const size_t separator = folder.find_last_of('\\');
    if (separator == std::string::npos) return std::string();
    std::string parent = folder.substr(0, separator);
    // The parent of "C:\Spiele" is cut to "C:" and must get its backslash back to mean the root.
    if (parent.size() == 2 && parent[1] == ':') parent += '\\';
    return parent;
}

// For "D:\Dorv\Nord" the parent must be named Dorv, in any case, and the catalogue must be a file
// in "D:\". The name alone is not enough, as an installed folder may have such a parent too.
bool LiesInMedium(const std::string& path) {
    const std::string parent = ParentFolder(path);
    if (parent.empty()) return false;
    const size_t separator = parent.find_last_of('\\');
    if (separator == std::string::npos || !EqualsNoCase(parent.substr(separator + 1), "Dorv")) return false;
    const std::string medium = ParentFolder(parent);
    if (medium.empty()) return false;
    EntryStatus status;
    const std::string source = medium.back() == '\\' ? medium : medium + "\\";
    return Sys().fs->QueryEntry(CatalogueFile(source), status) && status.kind == EntryKind::kFile;
}

// An empty result means that no rule speaks against the folder. A missing folder can pass as well,
// if its path is the recorded one.
std::string RefusalForFolder(const std::string& path, const StockRecord& record, const std::vector<OtherStock>& others) {
    const std::string folder = FolderWithoutTrailingBackslash(path);
    IFileSystem& fs = *Sys().fs;
    EntryStatus status;
    if (!fs.QueryEntry(folder, status)) return "Regel \"nur ein prüfbarer Ordner\": " + folder + " lässt sich nicht prüfen";
    if (status.kind == EntryKind::kLink)
        return "Regel \"keiner Verknüpfung folgen\": der Ordner " + folder + " ist eine Verknüpfung";
    if (status.kind != EntryKind::kMissing && status.kind != EntryKind::kDirectory)
        return "Regel \"nur ein Ordner\": unter " + folder + " liegt kein Ordner";
    const std::optional<FolderIdentity> now = IdentityOf(folder);
    // A recorded identity outweighs the path: the same folder under another spelling passes, a
    // different folder now standing at the recorded path does not.
    if (now) {
        // The folder itself, as the installation recorded it, or the one at the recorded path.
        const bool same = record.identity ? *now == *record.identity : SameFolder(folder, record.folder);
        if (!same)
            return "Regel \"nur der bei der Installation verzeichnete Ordner\": " + folder +
                   " ist nicht der Ordner " + record.folder + " der Installation";
    } else if (status.kind != EntryKind::kMissing) {
        return "Regel \"nur ein prüfbarer Ordner\": " + folder + " lässt sich nicht prüfen";
    } else if (!EqualsNoCase(folder, FolderWithoutTrailingBackslash(record.folder))) {
        // Gone: only the recorded path itself may be made again.
        return "Regel \"nur der bei der Installation verzeichnete Ordner\": " + folder + " ist nicht der Ordner " +
               record.folder + " der Installation";
    }
    const std::string parent = ParentFolder(folder);
    // The text finds the usual roots; a parent with the folder's own identity shows a root that
    // the text does not reveal.
    if (IsRootText(folder) || parent.empty() || (now && SameFolder(parent, folder)))
        return "Regel \"nie das Stammverzeichnis eines Laufwerks\": " + folder;
    // The recorded path is tested too, since folder may be another spelling that does not show the
    // medium's layout.
    if (LiesInMedium(folder) || LiesInMedium(record.folder))
        return "Regel \"nie auf einem Medium\": " + folder + " ist der Ordner eines Bestands auf einem Medium";
    for (const OtherStock& other : others) {
        if (!other.readable) continue;
        // Its folder or any folder above it must not be this one.
        for (std::string above = FolderWithoutTrailingBackslash(other.path); !above.empty(); above = ParentFolder(above)) {
            const bool text = EqualsNoCase(above, folder);
            // Text is compared first and works for missing folders, which have no identity;
            // identities catch other spellings. With another stock in "C:\Spiele\Add\B", the walk
            // passes "C:\Spiele\Add" and refuses "C:\Spiele".
            if (text || (now && SameFolder(above, folder)))
                return "Regel \"nie ein Ordner mit anderen Beständen\": " + folder + " enthält den Ordner " +
                       other.path + " des Bestands " + other.section;
        }
    }
    return std::string();
}

}  // namespace setup
