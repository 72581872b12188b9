#include "install/ProgramCopy.h"

#include <memory>

#include "base/PathText.h"
#include "base/TextCase.h"
#include "install/ProgramListEntry.h"
#include "install/RecordFile.h"
#include "platform/Platform.h"
#include "platform/ProgramName.h"

namespace setup {

namespace {

const char kHeader[] = "DORV-Programmkopie 1";

// The record lies in a folder of its own, made like the stocks' records: writable only by
// administrators and the system.
std::string RecordDirectory(const std::string& commonData) { return RecordFolder(commonData, "Programmkopie"); }

std::string RecordPath(const std::string& commonData) { return RecordDirectory(commonData) + "\\Setup.txt"; }

bool IsProgramFile(const std::string& name) {
    return EqualsNoCase(name, kProgramFileName) || EqualsNoCase(name, kLibraryFileName);
}

// The record below the common data folder; false when there is none or it cannot be used.
bool ReadRecord(ProgramCopyRecord& record, const ProgramNote& note) {
    const std::string common = Sys().records->CommonDataDirectory();
    if (common.empty()) return false;
    const std::string path = RecordPath(common);
    std::string text;
    const RecordFileRead read = ReadTrustedRecordFile(*Sys().fs, *Sys().records, path, text);
    if (read == RecordFileRead::kMissing || read == RecordFileRead::kNotExamined) return false;
    if (read == RecordFileRead::kNotTrusted) {
        note("Der Aufzeichnung der Programmkopie \"" + path + "\" wird nicht vertraut (nicht vom Administrator "
             "oder für andere beschreibbar).");
        return false;
    }
    if (read != RecordFileRead::kRead || !ParseProgramCopyRecord(text, record)) {
        note("Die Aufzeichnung der Programmkopie \"" + path + "\" ist nicht zu verwenden.");
        return false;
    }
    return true;
}

bool WriteRecord(const ProgramCopyRecord& record) {
    const std::string common = Sys().records->CommonDataDirectory();
    return !common.empty() && WriteRecordFile(*Sys().fs, *Sys().records, RecordDirectory(common), RecordPath(common),
                                              FormatProgramCopyRecord(record));
}

RecordedFile* Recorded(ProgramCopyRecord& record, const std::string& name) {
    for (RecordedFile& file : record.files)
        if (EqualsNoCase(file.path, name)) return &file;
    return nullptr;
}

bool Unchanged(const EntryStatus& status, const RecordedFile* listed) {
    return listed && status.kind == EntryKind::kFile && status.size == listed->size &&
           status.modified == listed->modified;
}

bool CopyFile(const std::string& from, const std::string& to) { return Sys().fs->CopyOneFile(from, to, nullptr); }

}  // namespace

std::string FormatProgramCopyRecord(const ProgramCopyRecord& record) {
    std::string text = KeyLine(kHeader, "") + KeyLine(kFolderKey, record.folder);
    for (const std::string& made : record.madeFolders) text += KeyLine(kMadeKey, made);
    for (const RecordedFile& file : record.files) text += FileLine(kFileKey, file);
    return text;
}

bool ParseProgramCopyRecord(const std::string& text, ProgramCopyRecord& record) {
    record = ProgramCopyRecord();
    RecordLines lines(text);
    bool first = true;
    for (std::string_view line; lines.Next(line);) {
        if (first) {
            if (line != kHeader) return false;
            first = false;
        } else if (line.starts_with(kFolderKey)) {
            if (!record.folder.empty()) return false;
            record.folder = line.substr(sizeof kFolderKey - 1);
        } else if (line.starts_with(kMadeKey)) {
            record.madeFolders.emplace_back(line.substr(sizeof kMadeKey - 1));
        } else if (line.starts_with(kFileKey)) {
            RecordedFile file;
            // Only the program's own two files, directly in its folder, and no fingerprint.
            if (!ParseFileLine(line.substr(sizeof kFileKey - 1), file) || file.fingerprint || !IsProgramFile(file.path))
                return false;
            record.files.push_back(file);
        } else if (!line.empty()) {
            return false;
        }
    }
    if (first || !IsPlainFolder(record.folder)) return false;
    // A folder made is the copy's folder or the one it lies in.
    for (const std::string& made : record.madeFolders)
        if (!EqualsNoCase(made, record.folder) && !EqualsNoCase(made, ParentOf(record.folder))) return false;
    return true;
}

std::optional<std::string> EnsureProgramCopy(const ProgramNote& note) {
    IProgramList* programs = Sys().programs;
    IFileSystem& fs = *Sys().fs;
    if (!programs) return std::nullopt;
    const std::string folder = WithoutTrailingBackslash(programs->ProgramFolder());
    if (folder.empty()) {
        note("Programmkopie nicht angelegt: Windows nennt keinen Programmordner");
        return std::nullopt;
    }
    const std::string program = folder + "\\" + kProgramFileName;
    const std::string sourceDir = SourceDirectoryOf(Sys().queries->ModuleFileName());
    // Started from the copy itself: it is in place.
    if (fs.SameDirectory(WithoutTrailingBackslash(sourceDir), folder)) return program;

    ProgramCopyRecord record;
    const bool haveRecord = ReadRecord(record, note) && fs.SameDirectory(record.folder, folder);
    if (!haveRecord) record = ProgramCopyRecord();
    record.folder = folder;

    EntryStatus status;
    if (!fs.QueryEntry(folder, status) || (status.kind != EntryKind::kMissing && status.kind != EntryKind::kDirectory)) {
        note("Programmkopie nicht angelegt: unter " + folder + " liegt kein Ordner");
        return std::nullopt;
    }
    if (status.kind == EntryKind::kMissing) {
        // What a record says of a folder that is gone (removed at a restart) is past.
        record.madeFolders.clear();
        record.files.clear();
        std::vector<std::string> made;
        const bool madeAll = programs->MakeProtectedFolder(folder, made);
        for (const std::string& each : made) record.madeFolders.push_back(each);
        if (!madeAll) {
            note("Programmkopie nicht angelegt: der Ordner " + folder + " lässt sich nicht anlegen");
            if (!made.empty()) WriteRecord(record);
            return std::nullopt;
        }
        note("Ordner der Programmkopie angelegt: " + folder + " (nur Administratoren und System dürfen schreiben)");
        // Recorded at once: a run that ends before its copy is in place still leaves the
        // proof that these folders are the program's, so that they go with the copy.
        if (!WriteRecord(record)) note("Aufzeichnung der Programmkopie nicht geschrieben: " + folder);
    }

    bool inPlace = true;
    bool changed = !haveRecord;
    for (const char* name : {kProgramFileName, kLibraryFileName}) {
        const std::string from = sourceDir + name;
        const std::string to = folder + "\\" + name;
        RecordedFile* listed = Recorded(record, name);
        if (!fs.QueryEntry(to, status)) status.kind = EntryKind::kOther;
        bool copy = status.kind == EntryKind::kMissing;
        if (status.kind == EntryKind::kFile) {
            const int compared = fs.CompareFiles(from, to);
            if (compared == kFilesDiffer || compared == kSecondUnreadable) {
                // Replaced only when the record proves it is the copy put there before.
                if (!Unchanged(status, listed)) {
                    note("Programmkopie nicht ersetzt: " + to + " stammt nicht von Setup oder wurde geändert");
                    inPlace = false;
                    continue;
                }
                copy = true;
            } else if (compared != kFilesEqual) {
                note("Programmkopie nicht angelegt: " + from + " lässt sich nicht lesen");
                inPlace = false;
                continue;
            }
        } else if (status.kind != EntryKind::kMissing) {
            note("Programmkopie nicht angelegt: unter " + to + " liegt keine Datei");
            inPlace = false;
            continue;
        }
        if (copy) {
            if (!CopyFile(from, to) || !fs.QueryEntry(to, status) || status.kind != EntryKind::kFile) {
                note("Programmkopie nicht geschrieben: " + to);
                inPlace = false;
                continue;
            }
            note("Programmkopie geschrieben: " + to);
        }
        if (!listed) {
            record.files.push_back(RecordedFile{name, status.size, status.modified});
            changed = true;
        } else if (listed->size != status.size || listed->modified != status.modified) {
            listed->size = status.size;
            listed->modified = status.modified;
            changed = true;
        }
    }
    if (changed && !WriteRecord(record))
        note("Aufzeichnung der Programmkopie nicht geschrieben; die Kopie in " + folder +
             " wird mit dem letzten Bestand nicht entfernt");
    if (!inPlace) return std::nullopt;
    return program;
}

void RemoveProgramCopyWhenUnused(const ProgramNote& note) {
    IProgramList* programs = Sys().programs;
    IFileSystem& fs = *Sys().fs;
    if (!programs) return;
    std::vector<std::string> left;
    if (!EntriesOfThisProgram(left)) {
        note("Die Liste der installierten Programme lässt sich nicht lesen; die Programmkopie bleibt");
        return;
    }
    if (!left.empty()) return;
    ProgramCopyRecord record;
    if (!ReadRecord(record, note)) return;
    const std::string folder = WithoutTrailingBackslash(programs->ProgramFolder());
    // Only the folder the record names, and only when it is still the program's folder.
    EntryStatus status;
    if (!fs.QueryEntry(record.folder, status)) {
        note("Programmkopie bleibt: der Ordner " + record.folder + " lässt sich nicht prüfen");
        return;
    }
    if (status.kind == EntryKind::kMissing) {
        // Gone already: the record has nothing left to prove.
        fs.DeleteOneFile(RecordPath(Sys().records->CommonDataDirectory()));
        return;
    }
    if (status.kind != EntryKind::kDirectory || !fs.SameDirectory(record.folder, folder)) {
        note("Programmkopie bleibt: " + record.folder + " ist nicht der Ordner der Programmkopie");
        return;
    }
    bool allGone = true;
    bool later = false;
    for (const RecordedFile& file : record.files) {
        const std::string path = record.folder + "\\" + file.path;
        if (!fs.QueryEntry(path, status)) status.kind = EntryKind::kOther;
        if (status.kind == EntryKind::kMissing) continue;
        if (!Unchanged(status, &file)) {
            note("Programmkopie: " + path + " bleibt (seit der Installation geändert)");
            allGone = false;
            continue;
        }
        switch (programs->RemoveFile(path)) {
            case RemovalTime::kNow: note("Programmkopie gelöscht: " + path); break;
            case RemovalTime::kAtRestart:
                note("Programmkopie: " + path + " wird beim nächsten Start von Windows gelöscht (läuft gerade)");
                later = true;
                break;
            case RemovalTime::kFailed:
                note("Programmkopie: " + path + " lässt sich nicht löschen");
                allGone = false;
                break;
        }
    }
    if (!allGone) return;
    // The copy's folder when the program made it, then the folders above it that it made,
    // innermost first; a folder that still holds something stays, and so do those above.
    std::vector<std::string> folders;
    for (auto made = record.madeFolders.rbegin(); made != record.madeFolders.rend(); ++made) folders.push_back(*made);
    if (folders.empty() || !EqualsNoCase(folders.front(), record.folder)) folders.clear();
    for (const std::string& each : folders) {
        const RemovalTime removed = programs->RemoveFolder(each, later);
        if (removed == RemovalTime::kFailed) break;
        later = later || removed == RemovalTime::kAtRestart;
        note(removed == RemovalTime::kNow ? "Ordner entfernt: " + each
                                          : "Ordner " + each + " wird beim nächsten Start von Windows entfernt");
    }
    if (!later) {
        fs.DeleteOneFile(RecordPath(Sys().records->CommonDataDirectory()));
        return;
    }
    // What waits for the next start may not happen (a new copy put there before it keeps the
    // folders): the record keeps the folders the program made, without files, so that they
    // go with whichever copy goes last; once they are gone, the next run drops the record.
    record.files.clear();
    if (!WriteRecord(record)) fs.DeleteOneFile(RecordPath(Sys().records->CommonDataDirectory()));
}

}  // namespace setup
