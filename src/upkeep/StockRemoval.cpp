#include "upkeep/StockRemoval.h"

#include <map>
#include <optional>
#include <set>

#include "base/PathText.h"
#include "base/TextCase.h"
#include "model/FolderListing.h"
#include "model/MediumLayout.h"
#include "platform/Registry.h"

namespace setup {

namespace {

class FolderCleaner {
public:
    FolderCleaner(IFileSystem& fs, const StockRecord& record, const RemovalNote& note) : m_fs(fs), m_note(note) {
        // A file pending in the journal of a run that did not finish is the program's in
        // either version: the one recorded before, or the one that run put there.
        for (const RecordedFile& file : record.files) m_files[Folded(file.path)].push_back(file);
        for (const RecordedFile& file : record.pending) m_files[Folded(file.path)].push_back(file);
        for (const std::string& folder : record.folders) m_folders.insert(Folded(folder));
    }

    // Deletes what the record lists below folder; true when the folder is gone.
    bool Clean(const std::string& folder, const std::string& relative) {
        // What a killed run of this program left here is no user's file.
        m_fs.RemoveStaleTemporaries(folder);
        std::vector<FindEntry> entries;
        const FolderListing listing = ListFolderEntries(m_fs, folder + kAllEntries, entries);
        if (listing == FolderListing::kNotSearched) {
            Fails(relative.empty() ? folder : relative, "Ordner nicht lesbar");
            return false;
        }
        // What a listing that failed part-way showed is deleted by the same rules, but the
        // folder is never taken for empty: it stays, and a later removal finishes it.
        bool empty = listing == FolderListing::kWhole;
        if (!empty) Fails(relative.empty() ? folder : relative, "Ordner nicht vollständig lesbar");
        for (const FindEntry& entry : entries) {
            const std::string path = relative + entry.name;
            if (entry.isDirectoryLink) {
                Stays(path + "\\", "Verknüpfung");
                empty = false;
            } else if (entry.isDirectory) {
                empty = Clean(entry.fullPath, path + "\\") && empty;
            } else if (const State state = StateOf(path, entry.fullPath); state == State::kStatusUnreadable) {
                Fails(path, "Status nicht lesbar");
                empty = false;
            } else if (state == State::kContentUnreadable) {
                Fails(path, "Inhalt nicht lesbar");
                empty = false;
            } else if (state == State::kContentChanged) {
                Stays(path, "Inhalt seit der Installation geändert");
                empty = false;
            } else if (state == State::kOther) {
                Stays(path, "nicht von der Installation oder seitdem geändert");
                empty = false;
            } else if (!m_fs.DeleteOneFile(entry.fullPath)) {
                Fails(path, "lässt sich nicht löschen");
                empty = false;
            } else {
                ++m_deleted;
            }
        }
        if (!empty) return false;
        // An empty folder goes only when the installation made it.
        if (!relative.empty() && !m_folders.count(Folded(relative.substr(0, relative.size() - 1)))) {
            Stays(relative, "Ordner nicht von der Installation");
            return false;
        }
        if (m_fs.RemoveEmptyDirectory(folder)) return true;
        Fails(relative.empty() ? folder : relative, "Ordner lässt sich nicht löschen");
        return false;
    }

    int Deleted() const { return m_deleted; }
    int Staying() const { return m_staying; }
    // Something stays because the file system failed, not because a user changed it.
    bool Failed() const { return m_failed > 0; }

private:
    enum class State { kUnchanged, kOther, kContentChanged, kStatusUnreadable, kContentUnreadable };
    // kUnchanged: listed, of the listed size and time and, where the record keeps its
    // fingerprint, of the listed content. Only a file whose size and time match is read.
    State StateOf(const std::string& relative, const std::string& installedPath) const {
        const auto listed = m_files.find(Folded(relative));
        if (listed == m_files.end()) return State::kOther;
        EntryStatus status;
        if (!m_fs.QueryEntry(installedPath, status)) return State::kStatusUnreadable;
        if (status.kind != EntryKind::kFile) return State::kOther;
        bool sameSizeAndTime = false;
        std::optional<Fingerprint> content;
        for (const RecordedFile& file : listed->second) {
            if (status.size != file.size || status.modified != file.modified) continue;
            sameSizeAndTime = true;
            if (!file.fingerprint) return State::kUnchanged;
            if (!content) {
                Fingerprint read;
                if (!m_fs.FingerprintFile(installedPath, read)) return State::kContentUnreadable;
                content = read;
            }
            if (*content == *file.fingerprint) return State::kUnchanged;
        }
        return sameSizeAndTime ? State::kContentChanged : State::kOther;
    }

    void Stays(const std::string& path, const std::string& why) {
        ++m_staying;
        m_note("Bleibt: " + path + " (" + why + ")", true);
    }
    void Fails(const std::string& path, const std::string& why) {
        ++m_failed;
        Stays(path, why);
    }

    IFileSystem& m_fs;
    const RemovalNote& m_note;
    std::map<std::string, std::vector<RecordedFile>> m_files;
    std::set<std::string> m_folders;
    int m_deleted = 0;
    int m_staying = 0;
    int m_failed = 0;
};

// Which other stock still has its folder in target; empty when none. A stock whose folder
// is unknown counts as one.
std::string UserOfTarget(const RemovalRequest& request, const std::string& target) {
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
// and no other stock lies there. False when the file system failed, so that it may stay
// although it is to go.
bool RemoveDatabase(IFileSystem& fs, const RemovalRequest& request, const StockRecord& record,
                    const RemovalNote& note) {
    const std::string target = ParentFolder(record.folder);
    if (target.empty() || (!record.database && !record.pendingDatabase)) return true;
    const std::string database = InstalledDatabaseFile(WithoutTrailingBackslash(target));
    EntryStatus status;
    if (!fs.QueryEntry(database, status)) {
        note("Bleibt: " + database + " (Status nicht lesbar)", true);
        return false;
    }
    if (status.kind == EntryKind::kMissing) return true;
    if (const std::string user = UserOfTarget(request, target); !user.empty()) {
        note("Bleibt: " + database + " (verwendet von Bestand " + user + ")", false);
        // When the list of stocks could not be read, the file may be nobody's: a later
        // removal asks again.
        for (const OtherStock& other : request.others)
            if (!other.listed) return false;
        return true;
    }
    const auto recorded = [&](const std::optional<RecordedFile>& file) {
        return file && EqualsNoCase(file->path, database) && file->size == status.size && file->modified == status.modified;
    };
    const bool ours = status.kind == EntryKind::kFile && (recorded(record.database) || recorded(record.pendingDatabase));
    if (!ours) {
        note("Bleibt: " + database + " (nicht von der Installation oder seitdem geändert)", true);
        return true;
    }
    if (fs.DeleteOneFile(database)) {
        note("Gelöscht: " + database + " (von keinem anderen Bestand mehr verwendet)", false);
        // The target folder goes with them when the installation made it and nothing else is in it.
        const std::string folder = WithoutTrailingBackslash(target);
        if (record.madeTarget && fs.RemoveEmptyDirectory(folder))
            note("Ordner entfernt: " + folder + " (von der Installation angelegt)", false);
        return true;
    }
    note("Bleibt: " + database + " (lässt sich nicht löschen)", true);
    return false;
}

// Whether anything lies at path.
bool SomethingAt(IFileSystem& fs, const std::string& path) {
    EntryStatus status;
    return !path.empty() && (!fs.QueryEntry(path, status) || status.kind != EntryKind::kMissing);
}

}  // namespace

namespace {

// One stock's removal, step by step: what is registered and recorded, which folder may be
// cleaned, the mark and the key, the files, the record.
class Removal {
public:
    Removal(IFileSystem& fs, const RemovalRequest& request, const RemovalNote& note)
        : m_fs(fs), m_request(request), m_note(note), m_section(request.section) {}

    RemovalEnd Run() {
        if (const std::optional<RemovalEnd> end = ReadState()) return *end;
        DecideFolder();
        if (const std::optional<RemovalEnd> end = MarkAndDeleteKey()) return *end;
        const bool filesStay = m_refusal.empty() ? CleanFolder() : ReportWhatStays();
        // What the program put there and could not delete for a failure of the file system
        // keeps its record, still marked: the next removal finishes it.
        if (m_failed && m_read == RecordRead::kRead) {
            m_note("Bestand " + m_section + ": die Dateiliste bleibt, damit das nächste Entfernen den Rest löscht.", true);
            return RemovalEnd::kFilesStay;
        }
        // The record goes last; one that is not ours (broken, not trusted) stays.
        if (m_read == RecordRead::kRead && !DeleteStockRecord(m_section))
            m_note("Die Dateiliste des Bestands " + m_section + " lässt sich nicht löschen.", true);
        return filesStay ? RemovalEnd::kFilesStay : RemovalEnd::kGone;
    }

private:
    // The key's values and the record; an end when there is nothing to remove.
    std::optional<RemovalEnd> ReadState() {
        std::string problem;
        const ValuesRead values = ReadStockValues(m_section, m_stock, problem);
        if (values == ValuesRead::kUnreadable) {
            m_note(problem, true);
            return RemovalEnd::kKeyStays;
        }
        m_registered = values == ValuesRead::kRead;
        for (const std::string& each : m_stock.problems) m_note("Bestand " + m_section + ": " + each, true);
        std::string recordProblem;
        bool unreadable = false;
        m_read = ReadStockRecord(m_section, m_record, recordProblem, &unreadable);
        // A record that is there but cannot be read now may name files of ours: the key
        // stays with it, so that a later removal can do it.
        if (m_read == RecordRead::kUnusable && unreadable) {
            m_note("Bestand " + m_section + ": " + recordProblem + " Es wird nichts entfernt.", true);
            return RemovalEnd::kRecordUnreadable;
        }
        if (!m_registered) {
            // The trusted record proves the stock without its key: it is removed by the record.
            // An installation that did not finish has no key yet; its journal names what it
            // put there.
            if (m_read != RecordRead::kRead) {
                m_note("Bestand " + m_section + " ist nicht registriert.", true);
                return RemovalEnd::kNotRegistered;
            }
            if (m_record.beingRemoved)
                m_note("Bestand " + m_section + ": das Entfernen war nicht abgeschlossen; es wird jetzt beendet.", false);
            else if (m_record.unfinished)
                m_note("Bestand " + m_section + ": die Installation war nicht abgeschlossen; ihre Dateien werden entfernt.",
                       false);
            else
                m_note("Bestand " + m_section + ": sein Registry-Schlüssel fehlt; er wird nach seiner Dateiliste entfernt.",
                       false);
        }
        if (m_read == RecordRead::kUnusable)
            m_note("Bestand " + m_section + ": " + recordProblem + " Es werden keine Dateien gelöscht.", true);
        return std::nullopt;
    }

    // What may be cleaned: only an installation's folder, by its record, under the rules.
    void DecideFolder() {
        if (m_read == RecordRead::kUnusable) {
            m_refusal = "die Dateiliste ist nicht zu verwenden; es werden keine Dateien gelöscht";
        } else if (m_read == RecordRead::kMissing) {
            m_refusal = "keine Dateiliste (von einer älteren Version registriert); es werden keine Dateien gelöscht";
        } else if (m_record.kind == RecordKind::kInPlace) {
            m_note("Bestand " + m_section + ": am Ort registriert (" + m_record.folder + "); dort wird nichts gelöscht.",
                   false);
        } else {
            const std::string path = m_registered && m_stock.hasPath ? m_stock.path : m_record.folder;
            // A key without a valid "Pfad" proves no folder, unless the installation that
            // wrote it was stopped before it was finished: then its record and journal do.
            if (m_registered && !m_stock.hasPath && !m_record.unfinished)
                m_refusal = "ohne gültigen Pfad werden keine Dateien gelöscht";
            else
                m_refusal = RefusalForFolder(m_fs, path, m_record, m_request.others);
            if (m_refusal.empty()) m_folder = WithoutTrailingBackslash(path);
            // The folder may be examined again by the next removal.
            if (RefusedForFailure(m_refusal)) m_failed = true;
        }
    }

    // The mark goes first: whatever stops this run, the next one finishes the removal. Then
    // the key; an end when either fails, with nothing deleted.
    std::optional<RemovalEnd> MarkAndDeleteKey() {
        if (m_read == RecordRead::kRead && !m_record.beingRemoved && !MarkStockRecordBeingRemoved(m_record)) {
            m_note("Die Dateiliste des Bestands " + m_section + " lässt sich nicht schreiben; es wird nichts gelöscht.",
                   true);
            return RemovalEnd::kKeyStays;
        }
        if (!m_registered) return std::nullopt;
        if (const long result = DeleteStockKey(m_section); result != 0 && result != kRegNotFound) {
            m_note("Der Registry-Schlüssel des Bestands " + m_section + " lässt sich nicht löschen (Fehler " +
                       std::to_string(result) + "); es wird nichts gelöscht.",
                   true);
            if (m_read == RecordRead::kRead) {
                m_record.beingRemoved = false;
                WriteStockRecord(m_record);
            }
            return RemovalEnd::kKeyStays;
        }
        m_note("Registry-Schlüssel des Bestands " + m_section + " gelöscht.", false);
        return std::nullopt;
    }

    // A rule refused: whatever is left where the key pointed stays, and is reported, as is
    // the installation's own folder when the key led elsewhere. True when something stays.
    bool ReportWhatStays() {
        m_note("Bestand " + m_section + ": " + m_refusal + ".", true);
        const std::string there = m_stock.hasPath ? m_stock.path : m_read == RecordRead::kRead ? m_record.folder : "";
        bool stays = SomethingAt(m_fs, there);
        if (stays) m_note("Bleibt: " + there, true);
        if (m_read == RecordRead::kRead &&
            !EqualsNoCase(WithoutTrailingBackslash(there), WithoutTrailingBackslash(m_record.folder)) &&
            SomethingAt(m_fs, m_record.folder)) {
            m_note("Bleibt: " + m_record.folder, true);
            stays = true;
        }
        return stays;
    }

    // The recorded files and folders, then the shared database file. True when files stay.
    bool CleanFolder() {
        if (m_folder.empty()) return false;  // registered in place: nothing of it was put there
        // Below the stock's target nothing is deleted through a link found there.
        m_fs.ConfineChangesTo(ParentFolder(m_folder));
        bool stays = false;
        EntryStatus status;
        if (!m_fs.QueryEntry(m_folder, status)) {
            m_note("Bleibt: " + m_folder + " (Status nicht lesbar)", true);
            m_failed = true;
            stays = true;
        } else if (status.kind == EntryKind::kDirectory) {
            FolderCleaner cleaner(m_fs, m_record, m_note);
            const bool gone = cleaner.Clean(m_folder, "");
            m_note("Bestand " + m_section + ": " + std::to_string(cleaner.Deleted()) + " Dateien gelöscht" +
                       (gone ? ", Ordner " + m_folder + " entfernt." : ", " + std::to_string(cleaner.Staying()) + " bleiben."),
                   false);
            stays = !gone;
            m_failed = m_failed || cleaner.Failed();
        }
        if (!RemoveDatabase(m_fs, m_request, m_record, m_note)) m_failed = true;
        return stays;
    }

    IFileSystem& m_fs;
    const RemovalRequest& m_request;
    const RemovalNote& m_note;
    const std::string& m_section;
    StockValues m_stock;
    bool m_registered = false;
    StockRecord m_record;
    RecordRead m_read = RecordRead::kMissing;
    std::string m_refusal;  // the rule that keeps the files, with its folder; empty: none
    std::string m_folder;   // the folder that may be cleaned; empty: none
    bool m_failed = false;  // something of ours stays for a failure of the file system
};

}  // namespace

RemovalEnd RemoveStock(IFileSystem& fs, const RemovalRequest& request, const RemovalNote& note) {
    return Removal(fs, request, note).Run();
}

std::string RemovalOutcome(RemovalEnd end, const std::string& name, const std::string& shown,
                           const std::string& folder) {
    switch (end) {
        case RemovalEnd::kGone: return "Entfernt: " + shown + (folder.empty() ? "" : " (" + folder + ")");
        case RemovalEnd::kNotRegistered: return "Nicht registriert: " + name;
        case RemovalEnd::kFilesStay:
            return "Entfernt: " + shown + ", aber der Ordner " + (folder.empty() ? name : folder) +
                   " bleibt mit Dateien, die nicht von Setup stammen oder geändert wurden";
        case RemovalEnd::kKeyStays:
            return "Nicht entfernt: " + shown + " (der Registry-Schlüssel lässt sich nicht löschen)";
        case RemovalEnd::kRecordUnreadable: return "Nicht entfernt: " + shown + " (die Dateiliste lässt sich nicht lesen)";
    }
    return std::string();
}

}  // namespace setup
