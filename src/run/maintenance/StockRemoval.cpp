#include "run/maintenance/StockRemoval.h"

#include <map>

#include "base/TextCase.h"
#include "install/InstalledFileList.h"
#include "model/MediumLayout.h"
#include "model/RegistryLayout.h"
#include "platform/Platform.h"
#include "run/maintenance/StockInventory.h"

namespace setup {

namespace {

std::string Folded(const std::string& text) {
    std::string folded = text;
    for (char& c : folded) c = UpperCase(c);
    return folded;
}

std::string WithoutTrailingBackslash(std::string path) {
    while (path.size() > 3 && path.back() == '\\') path.pop_back();
    return path;
}

// Whether path is folder or lies below it, without regard to case.
bool IsAtOrBelow(const std::string& path, const std::string& folder) {
    const std::string p = Folded(WithoutTrailingBackslash(path));
    const std::string f = Folded(WithoutTrailingBackslash(folder));
    return p == f || (p.size() > f.size() && p.starts_with(f) && (f.back() == '\\' || p[f.size()] == '\\'));
}

std::string ParentOf(const std::string& path) {
    const size_t separator = path.find_last_of('\\');
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

// Decides for each installed file whether the installation put it there unchanged.
class Ownership {
public:
    virtual ~Ownership() = default;
    virtual bool Unchanged(const std::string& relative, const std::string& installedPath) = 0;
};

// By the file list: listed, and of the listed size and time.
class ListOwnership : public Ownership {
public:
    explicit ListOwnership(const InstalledFileList& list) {
        for (const ListedFile& file : list.files) m_files.emplace(Folded(file.path), file);
    }
    bool Unchanged(const std::string& relative, const std::string& installedPath) override {
        const auto listed = m_files.find(Folded(relative));
        if (listed == m_files.end()) return false;
        EntryStatus status;
        return Sys().fs->QueryEntry(installedPath, status) && status.kind == EntryKind::kFile &&
               status.size == listed->second.size && status.modified == listed->second.modified;
    }

private:
    std::map<std::string, ListedFile> m_files;
};

// By the medium: the same file there, byte for byte.
class MediumOwnership : public Ownership {
public:
    explicit MediumOwnership(std::string mediumFolder) : m_medium(std::move(mediumFolder)) {}
    bool Unchanged(const std::string& relative, const std::string& installedPath) override {
        EntryStatus status;
        return Sys().fs->QueryEntry(installedPath, status) && status.kind == EntryKind::kFile &&
               Sys().fs->CompareFiles(m_medium + "\\" + relative, installedPath) == kFilesEqual;
    }

private:
    std::string m_medium;
};

class FolderCleaner {
public:
    FolderCleaner(Ownership& owner, const RemovalNote& note) : m_owner(owner), m_note(note) {}

    // Deletes what belongs to the installation below folder; true when the folder is gone.
    bool Clean(const std::string& folder, const std::string& relative) {
        std::unique_ptr<IDirectorySearch> search = Sys().fs->FindFirst(folder + kAllEntries);
        if (!search) {
            Stays(relative.empty() ? folder : relative, "Ordner nicht lesbar");
            return false;
        }
        std::vector<FindEntry> entries;
        for (FindEntry entry; search->Next(entry);)
            if (!entry.isDots) entries.push_back(entry);
        search.reset();
        bool empty = true;
        for (const FindEntry& entry : entries) {
            const std::string path = relative + entry.name;
            if (entry.isDirectoryLink) {
                Stays(path + "\\", "Verknüpfung");
                empty = false;
            } else if (entry.isDirectory) {
                empty = Clean(entry.fullPath, path + "\\") && empty;
            } else if (!m_owner.Unchanged(path, entry.fullPath)) {
                Stays(path, "nicht von der Installation oder seitdem geändert");
                empty = false;
            } else if (!Sys().fs->DeleteOneFile(entry.fullPath)) {
                Stays(path, "lässt sich nicht löschen");
                empty = false;
            } else {
                ++m_deleted;
            }
        }
        if (!empty) return false;
        if (Sys().fs->RemoveEmptyDirectory(folder)) return true;
        Stays(relative.empty() ? folder : relative, "Ordner lässt sich nicht löschen");
        return false;
    }

    int Deleted() const { return m_deleted; }
    int Staying() const { return m_staying; }

private:
    void Stays(const std::string& path, const std::string& why) {
        ++m_staying;
        m_note("Bleibt: " + path + " (" + why + ")", true);
    }

    Ownership& m_owner;
    const RemovalNote& m_note;
    int m_deleted = 0;
    int m_staying = 0;
};

// The shared database file beside the stock's folder, when no other stock lies there.
void RemoveDatabase(const RemovalRequest& request, const std::string& target, const InstalledFileList* list,
                    const RemovalNote& note) {
    for (const std::string& other : request.otherPaths)
        if (IsAtOrBelow(other, target)) return;  // still used
    const std::string database = InstalledDatabaseFile(target);
    EntryStatus status;
    if (!Sys().fs->QueryEntry(database, status) || status.kind == EntryKind::kMissing) return;
    bool ours = false;
    if (status.kind == EntryKind::kFile) {
        if (list && list->database)
            ours = EqualsNoCase(list->database->path, database) && list->database->size == status.size &&
                   list->database->modified == status.modified;
        else if (!list && request.mediumOffers)
            ours = Sys().fs->CompareFiles(DatabaseFile(request.sourceDir), database) == kFilesEqual;
    }
    if (!ours) {
        note("Bleibt: " + database + " (nicht von der Installation oder seitdem geändert)", true);
        return;
    }
    if (Sys().fs->DeleteOneFile(database))
        note("Gelöscht: " + database + " (von keinem anderen Bestand mehr verwendet)", false);
    else
        note("Bleibt: " + database + " (lässt sich nicht löschen)", true);
}

}  // namespace

RemovalEnd RemoveStock(const RemovalRequest& request, const RemovalNote& note) {
    const std::string& section = request.section;
    RegisteredStock stock;
    std::string problem;
    if (!ReadRegisteredStock(section, stock, problem)) {
        if (!problem.empty()) {
            note(problem, true);
            return RemovalEnd::kKeyStays;
        }
        note("Bestand " + section + " ist nicht registriert.", true);
        return RemovalEnd::kNotRegistered;
    }
    for (const std::string& each : stock.problems) note("Bestand " + section + ": " + each, true);

    InstalledFileList list;
    bool noList = false;
    const bool haveList = ReadFileList(section, list, noList, problem);
    if (!haveList && !noList) note("Bestand " + section + ": " + problem + " Es werden keine Dateien gelöscht.", true);

    // Which folder is cleaned, and by what.
    const std::string mediumStock = StockDirectory(MediumDataDirectory(request.sourceDir), section);
    std::string folder;
    std::string refusal;
    if (!stock.hasPath) {
        refusal = "ohne gültigen Pfad werden keine Dateien gelöscht";
    } else if (!request.sourceDir.empty() && EqualsNoCase(WithoutTrailingBackslash(stock.path), mediumStock)) {
        refusal = "am Medium registriert: dort wird nichts gelöscht";
    } else if (haveList) {
        if (IsAtOrBelow(stock.path, list.folder))
            folder = list.folder;
        else
            refusal = "der Pfad " + stock.path + " liegt nicht im bei der Installation verzeichneten Ordner " +
                      list.folder + "; ihm wird nicht gefolgt";
    } else if (noList && request.mediumOffers) {
        if (EqualsNoCase(NameOf(WithoutTrailingBackslash(stock.path)), section))
            folder = WithoutTrailingBackslash(stock.path);
        else
            refusal = "der Pfad " + stock.path + " ist nicht der Ordner des Bestands";
    } else if (noList) {
        refusal = "keine Dateiliste und kein Medium mit diesem Bestand";
    } else {
        refusal = "die Dateiliste ist nicht zu verwenden";
    }
    bool folderUsable = !folder.empty();
    if (folderUsable) {
        EntryStatus status;
        if (!Sys().fs->QueryEntry(folder, status)) {
            refusal = "der Ordner " + folder + " lässt sich nicht prüfen";
            folderUsable = false;
        } else if (status.kind == EntryKind::kLink) {
            refusal = "der Ordner " + folder + " ist eine Verknüpfung; ihr wird nicht gefolgt";
            folderUsable = false;
        } else if (status.kind == EntryKind::kMissing) {
            folderUsable = false;  // nothing left to delete
            folder.clear();
        } else if (status.kind != EntryKind::kDirectory) {
            refusal = "unter " + folder + " liegt kein Ordner";
            folderUsable = false;
        }
    }

    if (const long result = Sys().registry->DeleteKey(StockKeyPath(section)); result != 0 && result != kRegNotFound) {
        note("Der Registry-Schlüssel des Bestands " + section + " lässt sich nicht löschen (Fehler " +
             std::to_string(result) + "); es wird nichts gelöscht.", true);
        return RemovalEnd::kKeyStays;
    }
    note("Registry-Schlüssel des Bestands " + section + " gelöscht.", false);

    bool filesStay = false;
    if (!refusal.empty()) {
        note("Bestand " + section + ": " + refusal + ".", true);
        EntryStatus status;
        // Whatever is left where the key pointed stays, and is reported.
        filesStay = stock.hasPath && Sys().fs->QueryEntry(stock.path, status) && status.kind != EntryKind::kMissing;
        if (filesStay) note("Bleibt: " + stock.path, true);
    } else if (folderUsable) {
        std::unique_ptr<Ownership> owner;
        if (haveList) owner = std::make_unique<ListOwnership>(list);
        else owner = std::make_unique<MediumOwnership>(mediumStock);
        FolderCleaner cleaner(*owner, note);
        const bool gone = cleaner.Clean(folder, "");
        note("Bestand " + section + ": " + std::to_string(cleaner.Deleted()) + " Dateien gelöscht" +
             (gone ? ", Ordner " + folder + " entfernt." : ", " + std::to_string(cleaner.Staying()) + " bleiben."),
             false);
        filesStay = !gone;
    }
    if (refusal.empty() && (haveList || request.mediumOffers)) {
        const std::string target = ParentOf(haveList ? list.folder : WithoutTrailingBackslash(stock.path));
        if (!target.empty()) RemoveDatabase(request, target, haveList ? &list : nullptr, note);
    }
    // The record has served its purpose with the key.
    if (haveList || !noList) {
        const std::string common = Sys().fs->CommonDataDirectory();
        if (!common.empty()) Sys().fs->DeleteOneFile(FileListPath(common, section));
    }
    return filesStay ? RemovalEnd::kFilesStay : RemovalEnd::kGone;
}

}  // namespace setup
