/*
 * Removes one stock in an order that a later run can pick up after an interruption: mark the
 * record, delete the registry key, clean the folder, deal with the shared database file, delete
 * the record. RemoveStock first weighs the registry values against the record to decide whether a
 * folder may be cleaned at all. FolderCleaner then walks that folder and deletes only what the
 * record vouches for, while RemoveDatabase checks that no other stock still uses the database
 * file. Outcomes reach the caller as notes, and the return value sums up what is left.
 */
#include "run/maintenance/StockRemoval.h"

#include <map>
#include <set>

#include "base/PathText.h"
#include "base/TextCase.h"
#include "model/MediumLayout.h"
#include "platform/Platform.h"

namespace setup {

namespace {

// Holds the record's files and folders under case-folded paths, so lookups ignore letter case as
// Windows file names do. The counters run on through the recursion, so one object serves one
// cleaning. The note is kept by reference and must outlive the object.
class FolderCleaner {
public:
    FolderCleaner(const StockRecord& record, const RemovalNote& note) : m_note(note) {
        for (const RecordedFile& file : record.files) m_files.emplace(Folded(file.path), file);
        for (const std::string& folder : record.folders) m_folders.insert(Folded(folder));
    }

    // Deletes what the record lists below folder; true when the folder is gone.
    bool Clean(const std::string& folder, const std::string& relative) {
        // relative is empty for the stock's own folder and otherwise ends in a backslash, so
        // "Daten\" plus "a.txt" gives the recorded form "Daten\a.txt".
        std::unique_ptr<IDirectorySearch> search = Sys().fs->FindFirst(folder + kAllEntries);
        if (!search) {
            Stays(relative.empty() ? folder : relative, "Ordner nicht lesbar");
            return false;
        }
        // The listing is finished and the search closed before anything is deleted: deletions then
        // cannot disturb the listing, and no open search handle holds the folder when it is to be
        // removed.
        std::vector<FindEntry> entries;
        for (FindEntry entry; search->Next(entry);)
            if (!entry.isDots) entries.push_back(entry);
        search.reset();
        bool empty = true;
        for (const FindEntry& entry : entries) {
            const std::string path = relative + entry.name;
            // Links are tested before directories, because descending into one would delete files
            // outside the stock's folder.
            if (entry.isDirectoryLink) {
                Stays(path + "\\", "Verknüpfung");
                empty = false;
            } else if (entry.isDirectory) {
                // Clean stands left of && so that it runs even when something has already stayed;
                // the other way round, the remaining subfolders would be skipped.
                empty = Clean(entry.fullPath, path + "\\") && empty;
            } else if (!Unchanged(path, entry.fullPath)) {
                Stays(path, "nicht von der Installation oder seitdem geändert");
                empty = false;
            } else if (!Sys().fs->DeleteOneFile(entry.fullPath)) {
                Stays(path, "lässt sich nicht löschen");
                empty = false;
            } else {
                ++m_deleted;
            }
        }
        // Whatever keeps this folder has already been noted, so the folder itself gets no note and
        // is not counted.
        if (!empty) return false;
        // An empty folder goes only when the installation made it.
        if (!relative.empty() && !m_folders.count(Folded(relative.substr(0, relative.size() - 1)))) {
            // The lookup drops the trailing backslash, so "Daten\" is sought as "Daten". The
            // stock's own folder has an empty relative path and is exempt from this test.
            Stays(relative, "Ordner nicht von der Installation");
            return false;
        }
        if (Sys().fs->RemoveEmptyDirectory(folder)) return true;
        Stays(relative.empty() ? folder : relative, "Ordner lässt sich nicht löschen");
        return false;
    }

    int Deleted() const { return m_deleted; }
    // Counts entries noted as staying, folders and links included, not files alone.
    int Staying() const { return m_staying; }

private:
    // Listed, and of the listed size and time.
    bool Unchanged(const std::string& relative, const std::string& installedPath) const {
        // Contents are not compared. A file whose status cannot be read counts as changed and
        // therefore stays.
        const auto listed = m_files.find(Folded(relative));
        if (listed == m_files.end()) return false;
        EntryStatus status;
        return Sys().fs->QueryEntry(installedPath, status) && status.kind == EntryKind::kFile &&
               status.size == listed->second.size && status.modified == listed->second.modified;
    }

    void Stays(const std::string& path, const std::string& why) {
        ++m_staying;
        m_note("Bleibt: " + path + " (" + why + ")", true);
    }

    const RemovalNote& m_note;
    std::map<std::string, RecordedFile> m_files;
    std::set<std::string> m_folders;
    int m_deleted = 0;
    int m_staying = 0;
};

// Which other stock still has its folder in target; empty when none. A stock whose folder
// is unknown counts as one.
std::string UserOfTarget(const RemovalRequest& request, const std::string& target) {
    // Paths are compared as text first, then by folder identity, which also catches one folder
    // reached under two spellings. Both identities must be present, since two unknown ones prove
    // nothing.
    const std::optional<FolderIdentity> here = IdentityOf(target);
    for (const OtherStock& other : request.others) {
        if (!other.readable) return other.section + " (sein Pfad lässt sich nicht lesen)";
        const std::string parent = ParentFolder(other.path);
        if (parent.empty()) continue;
        if (EqualsNoCase(WithoutTrailingBackslash(parent), WithoutTrailingBackslash(target))) return other.section;
        const std::optional<FolderIdentity> there = IdentityOf(parent);
        if (here && there && *here == *there) return other.section;
    }
    return std::string();
}

// The shared database file beside the stock's folder, when the record lists it unchanged
// and no other stock lies there.
void RemoveDatabase(const RemovalRequest& request, const StockRecord& record, const RemovalNote& note) {
    // The database is sought beside the folder named in the record, not beside the registered
    // path.
    const std::string target = ParentFolder(record.folder);
    if (target.empty() || !record.database) return;
    const std::string database = InstalledDatabaseFile(WithoutTrailingBackslash(target));
    EntryStatus status;
    if (!Sys().fs->QueryEntry(database, status) || status.kind == EntryKind::kMissing) return;
    // Use by another stock is tested first and noted as no problem, since the file is then meant
    // to stay. None of the outcomes here reaches RemoveStock's return value.
    if (const std::string user = UserOfTarget(request, target); !user.empty()) {
        note("Bleibt: " + database + " (verwendet von Bestand " + user + ")", false);
        return;
    }
    const bool ours = status.kind == EntryKind::kFile && EqualsNoCase(record.database->path, database) &&
                      record.database->size == status.size && record.database->modified == status.modified;
    if (!ours) {
        note("Bleibt: " + database + " (nicht von der Installation oder seitdem geändert)", true);
        return;
    }
    if (Sys().fs->DeleteOneFile(database))
        note("Gelöscht: " + database + " (von keinem anderen Bestand mehr verwendet)", false);
    else
        note("Bleibt: " + database + " (lässt sich nicht löschen)", true);
}

// Whether anything lies at path.
bool SomethingAt(const std::string& path) {
    // A failed query counts as something being there, so leftovers are reported rather than passed
    // over; an empty path counts as nothing.
    EntryStatus status;
    return !path.empty() && (!Sys().fs->QueryEntry(path, status) || status.kind != EntryKind::kMissing);
}

}  // namespace

RemovalEnd RemoveStock(const RemovalRequest& request, const RemovalNote& note) {
    const std::string& section = request.section;
    StockValues stock;
    std::string problem;
    const ValuesRead values = ReadStockValues(section, stock, problem);
    if (values == ValuesRead::kUnreadable) {
        note(problem, true);
        return RemovalEnd::kKeyStays;
    }
    const bool registered = values == ValuesRead::kRead;
    for (const std::string& each : stock.problems) note("Bestand " + section + ": " + each, true);

    StockRecord record;
    std::string recordProblem;
    const RecordRead read = ReadStockRecord(section, record, recordProblem);
    if (!registered) {
        // Without a key, only a readable record already marked as being removed lets the run go
        // on: it is what an interrupted removal leaves behind.
        if (read != RecordRead::kRead || !record.beingRemoved) {
            note("Bestand " + section + " ist nicht registriert.", true);
            return RemovalEnd::kNotRegistered;
        }
        note("Bestand " + section + ": das Entfernen war nicht abgeschlossen; es wird jetzt beendet.", false);
    }
    if (read == RecordRead::kUnusable) note("Bestand " + section + ": " + recordProblem + " Es werden keine Dateien gelöscht.", true);

    // What may be cleaned: only an installation's folder, by its record, under the rules.
    std::string refusal;
    // At most one of refusal and folder gets filled. Both stay empty for a stock registered in
    // place, so only its key and record are removed.
    std::string folder;
    if (read == RecordRead::kUnusable) {
        refusal = "die Dateiliste ist nicht zu verwenden; es werden keine Dateien gelöscht";
    } else if (read == RecordRead::kMissing) {
        refusal = "keine Dateiliste (von einer älteren Version registriert); es werden keine Dateien gelöscht";
    } else if (read == RecordRead::kRead && record.kind == RecordKind::kInPlace) {
        note("Bestand " + section + ": am Ort registriert (" + record.folder + "); dort wird nichts gelöscht.", false);
    } else if (read == RecordRead::kRead) {
        // The registered path takes precedence; a resumed removal no longer has a key and relies
        // on the folder in the record.
        const std::string path = registered && stock.hasPath ? stock.path : record.folder;
        if (registered && !stock.hasPath)
            refusal = "ohne gültigen Pfad werden keine Dateien gelöscht";
        else
            refusal = RefusalForFolder(path, record, request.others);
        if (refusal.empty()) folder = WithoutTrailingBackslash(path);
    }

    // The mark goes first: whatever stops this run, the next one finishes the removal.
    if (read == RecordRead::kRead && !record.beingRemoved && !MarkStockRecordBeingRemoved(record)) {
        note("Die Dateiliste des Bestands " + section + " lässt sich nicht schreiben; es wird nichts gelöscht.", true);
        return RemovalEnd::kKeyStays;
    }
    if (registered) {
        // A key already gone counts as deleted, since that is the state wanted.
        if (const long result = DeleteStockKey(section); result != 0 && result != kRegNotFound) {
            note("Der Registry-Schlüssel des Bestands " + section + " lässt sich nicht löschen (Fehler " +
                     std::to_string(result) + "); es wird nichts gelöscht.", true);
            if (read == RecordRead::kRead) {
                // The stock remains registered, so the mark is taken back; otherwise its record
                // would still speak of a removal under way.
                record.beingRemoved = false;
                WriteStockRecord(record);
            }
            return RemovalEnd::kKeyStays;
        }
        note("Registry-Schlüssel des Bestands " + section + " gelöscht.", false);
    }

    bool filesStay = false;
    if (!refusal.empty()) {
        note("Bestand " + section + ": " + refusal + ".", true);
        // Whatever is left where the key pointed stays, and is reported.
        const std::string there = stock.hasPath ? stock.path : read == RecordRead::kRead ? record.folder : "";
        // With neither a usable path nor a readable record, there is empty and nothing is reported
        // as staying.
        filesStay = SomethingAt(there);
        if (filesStay) note("Bleibt: " + there, true);
        // The installation's own folder, when the key led elsewhere.
        if (read == RecordRead::kRead && !EqualsNoCase(WithoutTrailingBackslash(there), WithoutTrailingBackslash(record.folder)) &&
            SomethingAt(record.folder)) {
            // If the key says "D:\X" and the record "C:\Y", both are noted when present; the
            // comparison above keeps one folder from being noted twice.
            note("Bleibt: " + record.folder, true);
            filesStay = true;
        }
    } else if (!folder.empty()) {
        EntryStatus status;
        // When an interrupted run has already removed the folder, cleaning is skipped and the
        // database file is still dealt with.
        if (Sys().fs->QueryEntry(folder, status) && status.kind == EntryKind::kDirectory) {
            FolderCleaner cleaner(record, note);
            const bool gone = cleaner.Clean(folder, "");
            note("Bestand " + section + ": " + std::to_string(cleaner.Deleted()) + " Dateien gelöscht" +
                     (gone ? ", Ordner " + folder + " entfernt." : ", " + std::to_string(cleaner.Staying()) + " bleiben."),
                 false);
            filesStay = !gone;
        }
        RemoveDatabase(request, record, note);
    }
    // The record goes last; one that is not ours (broken, not trusted) stays.
    if (read == RecordRead::kRead && !DeleteStockRecord(section))
        note("Die Dateiliste des Bestands " + section + " lässt sich nicht löschen.", true);
    // A record that could not be deleted does not change the result; it still carries the mark, so
    // the next run resumes from it.
    return filesStay ? RemovalEnd::kFilesStay : RemovalEnd::kGone;
}

}  // namespace setup
