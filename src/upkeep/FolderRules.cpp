/*
 * Decides whether a stock's folder may be changed and answers with the broken rule in German, or
 * with an empty string when nothing forbids it. RepairRefusal first settles what the registration
 * and the state of the record decide alone, then hands over to RefusalForFolder. There the first
 * broken rule ends the check, and later rules build on the status and identity read at its start.
 */
#include "upkeep/FolderRules.h"

#include "base/PathText.h"
#include "base/TextCase.h"
#include "model/MediumLayout.h"

namespace setup {

namespace {

// A folder whose identity cannot be read matches nothing, not even itself.
bool SameFolder(const std::string& a, const std::string& b) {
    const std::optional<FolderIdentity> first = IdentityOf(a);
    const std::optional<FolderIdentity> second = IdentityOf(b);
    return first && second && *first == *second;
}

}  // namespace

bool LiesInMedium(IFileSystem& fs, const std::string& path) {
    const std::string parent = ParentFolder(path);
    if (parent.empty()) return false;
    if (!EqualsNoCase(NameOf(parent), "Dorv")) return false;
    // For D:\Dorv\Chor the parent is D:\Dorv and the medium is the root of D, where the catalogue
    // must be a file.
    const std::string medium = ParentFolder(parent);
    if (medium.empty()) return false;
    EntryStatus status;
    return fs.QueryEntry(CatalogueFile(WithTrailingBackslash(medium)), status) && status.kind == EntryKind::kFile;
}

namespace {
// RefusedForFailure knows a failed check by this prefix alone, so a rule's own refusal must never
// begin with it.
const char kUncheckable[] = "Regel \"nur ein prüfbarer Ordner\": ";
}  // namespace

bool RefusedForFailure(const std::string& refusal) { return refusal.rfind(kUncheckable, 0) == 0; }

std::string RefusalForFolder(IFileSystem& fs, const std::string& path, const StockRecord& record,
                             const std::vector<OtherStock>& others) {
    const std::string folder = WithoutTrailingBackslash(path);
    EntryStatus status;
    if (!fs.QueryEntry(folder, status)) return kUncheckable + folder + " lässt sich nicht prüfen";
    if (status.kind == EntryKind::kLink)
        return "Regel \"keiner Verknüpfung folgen\": der Ordner " + folder + " ist eine Verknüpfung";
    // A missing folder passes here; its path is compared with the record's further down.
    if (status.kind != EntryKind::kMissing && status.kind != EntryKind::kDirectory)
        return "Regel \"nur ein Ordner\": unter " + folder + " liegt kein Ordner";
    const std::optional<FolderIdentity> now = IdentityOf(folder);
    // With a recorded identity the spelling of the path does not matter, and a different folder
    // now standing at the recorded path is refused.
    if (now) {
        // The folder itself, as the installation recorded it, or the one at the recorded path.
        const bool same = record.identity ? *now == *record.identity : SameFolder(folder, record.folder);
        if (!same)
            return "Regel \"nur der bei der Installation verzeichnete Ordner\": " + folder +
                   " ist nicht der Ordner " + record.folder + " der Installation";
    } else if (status.kind != EntryKind::kMissing) {
        return kUncheckable + folder + " lässt sich nicht prüfen";
    } else if (!EqualsNoCase(folder, WithoutTrailingBackslash(record.folder))) {
        // Gone: only the recorded path itself may be made again.
        return "Regel \"nur der bei der Installation verzeichnete Ordner\": " + folder + " ist nicht der Ordner " +
               record.folder + " der Installation";
    }
    const std::string parent = ParentFolder(folder);
    // The identity test also catches a root whose path does not look like one: its parent is the
    // folder itself.
    if (IsRootPath(folder) || parent.empty() || (now && SameFolder(parent, folder)))
        return "Regel \"nie das Stammverzeichnis eines Laufwerks\": " + folder;
    // Both paths are tested because one folder can be reached by two spellings, and only one may
    // show the medium's layout.
    if (LiesInMedium(fs, folder) || LiesInMedium(fs, record.folder))
        return "Regel \"nie auf einem Medium\": " + folder + " ist der Ordner eines Bestands auf einem Medium";
    // With another stock in D:\A\B\C and this folder D:\A, the walk tries D:\A\B\C, D:\A\B and
    // then D:\A, which matches.
    for (const OtherStock& other : others) {
        if (!other.readable) continue;
        // Its folder or any folder above it must not be this one.
        for (std::string above = WithoutTrailingBackslash(other.path); !above.empty(); above = ParentFolder(above)) {
            // A missing folder has no identity, so for it the text alone decides.
            const bool text = EqualsNoCase(above, folder);
            if (text || (now && SameFolder(above, folder)))
                return "Regel \"nie ein Ordner mit anderen Beständen\": " + folder + " enthält den Ordner " +
                       other.path + " des Bestands " + other.section;
        }
    }
    return std::string();
}

std::string RepairRefusal(IFileSystem& fs, RecordRead read, bool registeredInPlace, const std::string& folder,
                          const StockRecord& record, const std::function<std::vector<OtherStock>()>& others) {
    if (registeredInPlace) return std::string();
    if (read == RecordRead::kMissing)
        return "keine Dateiliste (von einer älteren Version registriert); eine Reparatur schreibt keine Datei "
               "hinein, eine neue Installation des Bestands behebt das";
    if (read == RecordRead::kUnusable)
        return "die Dateiliste ist nicht zu verwenden; eine neue Installation des Bestands behebt das";
    if (folder.empty()) return "kein Ordner bekannt";
    // The list of other stocks is fetched only here, after the cheaper answers.
    return RefusalForFolder(fs, folder, record, others());
}

}  // namespace setup
