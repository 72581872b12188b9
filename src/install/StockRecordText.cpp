// The stock's record as text: its file name, its lines, and reading them back.
#include <cstdio>

#include "base/PathText.h"
#include "base/TextCase.h"
#include "install/RecordFile.h"
#include "install/StockRecord.h"
#include "model/CatalogueNames.h"

namespace setup {

namespace {

// The header line decides how the rest is read. These words and keys are compared exactly, so
// changing one makes files already written unreadable.
const char kHeader[] = "DORV-Dateiliste 2";
const char kOldHeader[] = "DORV-Dateiliste 1";  // files only, written by earlier versions
const char kJournalHeader[] = "DORV-Dateiliste-Nachtrag 1";
const char kSectionKey[] = "Bestand=";
const char kKindKey[] = "Art=";
const char kIdentityKey[] = "Kennung=";
const char kRemovingKey[] = "Entfernen=";
const char kDatabaseKey[] = "Datenbank=";
const char kTargetKey[] = "Zielordner=";
const char kTargetMade[] = "angelegt";
const char kInstalled[] = "Installation";
const char kInPlace[] = "am Ort registriert";
const char kStarted[] = "begonnen";

// A record's file name stays well below what Windows (MAX_PATH) and Linux (255 bytes of
// UTF-8) take.
constexpr size_t kLongestPlainName = 64;
// A shortened name has 40 characters, "~" and 16 hex digits, 57 in all, which is below the limit
// for plain names.
constexpr size_t kShortenedPrefix = 40;

// "volume-index", both in hex.
bool ParseIdentity(std::string_view text, FolderIdentity& identity) {
    // Splits at the first dash; both halves must parse. On failure identity may be half filled, so
    // the caller parses into a local variable and copies it only on success.
    const size_t dash = text.find('-');
    return dash != std::string_view::npos && ParseRecordNumber(text.substr(0, dash), identity.volume, 16) &&
           ParseRecordNumber(text.substr(dash + 1), identity.index, 16);
}

std::string Hex(uint64_t value) {
    // Room for 16 digits and the terminating zero. The padding gives a fixed width: 255 becomes
    // "00000000000000ff".
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string IdentityText(const FolderIdentity& identity) { return Hex(identity.volume) + "-" + Hex(identity.index); }

// What a record and a journal both hold.
struct SharedFields {
    // References into the record or journal being parsed, so both parsers fill their own structure
    // through the same code. Passing this by value copies the references, not the data; it must
    // not outlive that structure.
    std::string& section;
    std::string& folder;
    std::optional<FolderIdentity>& identity;
    std::optional<RecordedFile>& database;
    std::vector<RecordedFile>& files;
};

// kOther means the line has none of the shared keys; the caller decides whether it knows the line
// or rejects it.
enum class LineRead { kTaken, kBroken, kOther };

// Reads a line both kinds of file know: the stock's name, its folder, its identity, the
// database file and a stock's file. named: whether the stock's name and the identity belong
// to this kind of file (a list of the first version has neither). why: what is broken.
LineRead ReadSharedLine(std::string_view line, bool named, SharedFields fields, std::string& why) {
    const auto value = [&](std::string_view key) { return std::string(line.substr(key.size())); };
    if (line.starts_with(kFolderKey)) {
        // A repeated line for the folder, database, name or identity overwrites the earlier one,
        // while lines of files add up.
        fields.folder = value(kFolderKey);
        if (!IsFullPath(fields.folder)) why = "der Ordner \"" + fields.folder + "\" ist kein vollständiger Pfad.";
    } else if (line.starts_with(kDatabaseKey)) {
        RecordedFile database;
        // The database file lies outside the stock's folder, so it needs a full path, whereas a
        // stock's file must be relative and stay inside. sizeof counts the terminating zero of the
        // key, hence the - 1.
        if (!ParseFileLine(line.substr(sizeof kDatabaseKey - 1), database) || !IsFullPath(database.path))
            why = "die Angabe zur Datenbankdatei ist unvollständig.";
        else
            fields.database = database;
    } else if (line.starts_with(kFileKey)) {
        RecordedFile file;
        if (!ParseFileLine(line.substr(sizeof kFileKey - 1), file))
            why = "die Angabe zu einer Datei ist unvollständig.";
        else if (!IsInsidePath(file.path))
            why = "der Pfad \"" + file.path + "\" liegt nicht im Ordner des Bestands.";
        else
            fields.files.push_back(std::move(file));
    } else if (named && line.starts_with(kSectionKey)) {
        // In a list of the first version this branch is skipped, so the line ends as kOther and
        // that list is rejected.
        fields.section = value(kSectionKey);
        // The name becomes part of a file name, so one that is unfit as a folder name is refused
        // here.
        if (!IsPlainDirectoryName(fields.section))
            why = "der Name des Bestands \"" + fields.section + "\" taugt nicht als Ordnername.";
    } else if (named && line.starts_with(kIdentityKey)) {
        FolderIdentity identity;
        if (!ParseIdentity(line.substr(sizeof kIdentityKey - 1), identity))
            why = "die Kennung des Ordners ist unvollständig.";
        else
            fields.identity = identity;
    } else {
        return LineRead::kOther;
    }
    // Relies on why being empty on entry; both parsers declare a new one for each line.
    return why.empty() ? LineRead::kTaken : LineRead::kBroken;
}

}  // namespace

std::string StockRecordDirectory(const std::string& commonData) { return RecordFolder(commonData, "Dateilisten"); }

// A name of 64 characters is used as it is; one of 70 becomes its first 40, "~" and the 16 digit
// hash of the whole name, so long names with the same beginning stay apart. The first part keeps
// the caller's spelling, so paths must be compared without regard to letter case.
std::string StockRecordPath(const std::string& commonData, const std::string& section) {
    std::string name = section;
    if (name.size() > kLongestPlainName) {
        // The same file for every spelling of the name.
        name = section.substr(0, kShortenedPrefix) + "~" + Hex(FoldedHash(section));
    }
    return StockRecordDirectory(commonData) + "\\" + name + ".txt";
}

std::string StockJournalPath(const std::string& commonData, const std::string& section) {
    std::string path = StockRecordPath(commonData, section);
    // Cuts the four characters of ".txt", so the journal shares the shortening and the two names
    // stay a pair.
    return path.substr(0, path.size() - 4) + ".journal";
}

std::string FormatJournalStart(const std::string& section, const std::string& folder) {
    return KeyLine(kJournalHeader, "") + KeyLine(kSectionKey, section) + KeyLine(kFolderKey, folder);
}

std::string FormatJournalIdentity(const FolderIdentity& identity) { return KeyLine(kIdentityKey, IdentityText(identity)); }

// Also used to write a continued journal again, so it must produce what ReadSharedLine accepts.
// With no files and no database the text is empty.
std::string FormatJournalFiles(const std::vector<RecordedFile>& files, const std::optional<RecordedFile>& database) {
    std::string text;
    if (database) text += FileLine(kDatabaseKey, *database);
    for (const RecordedFile& file : files) text += FileLine(kFileKey, file);
    return text;
}

// Stricter than the record's parser: one header version, and an empty line counts as an unknown
// entry. On false, journal may hold the lines read before the broken one and must not be used.
bool ParseStockJournal(const std::string& text, StockJournal& journal, bool& complete, std::string& problem) {
    journal = StockJournal{};
    RecordLines lines(text, true);  // the torn last line left out
    // Set before any line is checked, so the caller learns of a torn end even when parsing fails
    // later.
    complete = lines.EndsWhole();
    const auto broken = [&](const std::string& why) {
        problem = "Der Nachtrag zur Dateiliste ist in Zeile " + std::to_string(lines.Number()) + " beschädigt: " + why;
        return false;
    };
    const SharedFields fields{journal.section, journal.folder, journal.identity, journal.database, journal.files};
    for (std::string_view line; lines.Next(line);) {
        // The text is already split into lines here, so a break character still inside one means
        // damage.
        if (HasLineBreak(line)) return broken("sie enthält ein Steuerzeichen.");
        if (lines.Number() == 1) {
            if (line != kJournalHeader) return broken("er beginnt nicht mit \"" + std::string(kJournalHeader) + "\".");
            continue;
        }
        std::string why;
        const LineRead read = ReadSharedLine(line, true, fields, why);
        if (read == LineRead::kBroken) return broken(why);
        if (read == LineRead::kOther) return broken("unbekannter Eintrag.");
    }
    // An empty problem is a signal: ReadJournalFile turns it into kMissing. Only a text that ends
    // whole and has at least one line gets a sentence and counts as broken.
    if (journal.section.empty() || journal.folder.empty()) {
        // Cut short within its first lines: nothing was put in place on its word yet.
        problem = complete && lines.Number() > 0 ? "Der Nachtrag zur Dateiliste ist unvollständig." : "";
        return false;
    }
    return true;
}

// The header must come first; the parser takes the other lines in any order. Optional entries are
// left out when unset, and their absence reads back as the default. The unfinished mark and the
// pending files are not written, as they belong to the journal.
std::string FormatStockRecord(const StockRecord& record) {
    std::string text = KeyLine(kHeader, "");
    text += KeyLine(kSectionKey, record.section);
    text += KeyLine(kKindKey, record.kind == RecordKind::kInPlace ? kInPlace : kInstalled);
    text += KeyLine(kFolderKey, record.folder);
    if (record.identity) text += KeyLine(kIdentityKey, IdentityText(*record.identity));
    if (record.beingRemoved) text += KeyLine(kRemovingKey, kStarted);
    if (record.database) text += FileLine(kDatabaseKey, *record.database);
    if (record.madeTarget) text += KeyLine(kTargetKey, kTargetMade);
    for (const std::string& folder : record.folders) text += KeyLine(kMadeKey, folder);
    for (const RecordedFile& file : record.files) text += FileLine(kFileKey, file);
    return text;
}

void AddFoldersOf(std::vector<std::string>& folders, const std::string& relative) {
    // Each backslash ends one enclosing folder: "a\b\c.dat" adds "a", then "a\b", while "c.dat"
    // adds nothing. Outer folders come first for each path.
    for (size_t end = relative.find('\\'); end != std::string::npos; end = relative.find('\\', end + 1)) {
        const std::string folder = relative.substr(0, end);
        bool known = false;
        for (const std::string& each : folders) known = known || EqualsNoCase(each, folder);
        if (!known) folders.push_back(folder);
    }
}

bool IsInsidePath(const std::string& relative) {
    // A colon would allow a drive. A slash is refused because the loop below splits at backslashes
    // only, so "a/../b" would otherwise pass as one part.
    if (relative.empty() || relative.find_first_of(":/") != std::string::npos) return false;
    size_t start = 0;
    while (true) {
        const size_t end = relative.find('\\', start);
        const std::string part = relative.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The empty part catches a leading, doubled or trailing backslash; "a\..\b" fails at its
        // second part. Even a ".." that would stay inside is refused.
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

// Reads the header, then line by line, and checks at the end what no single line can show. On
// false, record holds whatever was read up to that point and must not be acted on.
bool ParseStockRecord(const std::string& text, StockRecord& record, std::string& problem) {
    record = StockRecord{};
    RecordLines lines(text);
    int version = 0;
    const auto broken = [&](const std::string& why) {
        problem = "Die Dateiliste ist in Zeile " + std::to_string(lines.Number()) + " beschädigt: " + why;
        return false;
    };
    const SharedFields fields{record.section, record.folder, record.identity, record.database, record.files};
    for (std::string_view line; lines.Next(line);) {
        if (HasLineBreak(line)) return broken("sie enthält ein Steuerzeichen.");
        // Checked before empty lines are skipped, so the header has to be the very first line.
        if (version == 0) {
            if (line == kHeader) version = 2;
            else if (line == kOldHeader) version = 1;
            else return broken("sie beginnt nicht mit \"" + std::string(kHeader) + "\".");
            continue;
        }
        if (line.empty()) continue;
        std::string why;
        const LineRead read = ReadSharedLine(line, version == 2, fields, why);
        if (read == LineRead::kBroken) return broken(why);
        if (read == LineRead::kTaken) continue;
        const auto value = [&](const char* key) { return std::string(line.substr(std::string_view(key).size())); };
        // The first version knows the shared lines for the folder, database and files, and nothing
        // else.
        if (version == 1) {
            return broken("unbekannter Eintrag.");
        } else if (line.starts_with(kKindKey)) {
            const std::string kind = value(kKindKey);
            // The whole value must match. With no such line the kind stays kInstalled, the
            // default.
            if (kind == kInstalled) record.kind = RecordKind::kInstalled;
            else if (kind == kInPlace) record.kind = RecordKind::kInPlace;
            else return broken("unbekannte Art \"" + kind + "\".");
        } else if (line.starts_with(kRemovingKey)) {
            if (value(kRemovingKey) != kStarted) return broken("unbekannter Wert bei \"Entfernen\".");
            record.beingRemoved = true;
        } else if (line.starts_with(kTargetKey)) {
            if (value(kTargetKey) != kTargetMade) return broken("unbekannter Wert bei \"Zielordner\".");
            record.madeTarget = true;
        } else if (line.starts_with(kMadeKey)) {
            std::string folder = value(kMadeKey);
            // Recorded folders are removed with the stock, so a path leading out of its folder
            // breaks the whole record instead of just being skipped.
            if (!IsInsidePath(folder)) return broken("der Ordner \"" + folder + "\" liegt nicht im Ordner des Bestands.");
            record.folders.push_back(std::move(folder));
        } else {
            return broken("unbekannter Eintrag.");
        }
    }
    if (version == 0) return broken("sie ist leer.");
    if (record.folder.empty()) return broken("der Ordner des Bestands fehlt.");
    if (version == 2 && record.section.empty()) return broken("der Name des Bestands fehlt.");
    // Nothing of a stock registered in place was put there by the program. A record that claims
    // this kind and still lists files or folders contradicts itself, and a removal acting on it
    // could delete the user's own data.
    if (record.kind == RecordKind::kInPlace &&
        (record.database || record.madeTarget || !record.files.empty() || !record.folders.empty()))
        return broken("ein am Ort registrierter Bestand hat keine Dateien.");
    // Done after the loop, when the whole list is known to be sound. The first version has no
    // lines for folders, so they come from the paths of its files.
    if (version == 1)
        for (const RecordedFile& file : record.files) AddFoldersOf(record.folders, file.path);
    return true;
}

}  // namespace setup
