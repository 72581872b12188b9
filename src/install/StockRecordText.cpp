// The stock's record as text: its file name, its lines, and reading them back.
#include <charconv>
#include <cstdio>

#include "base/PathText.h"
#include "base/TextCase.h"
#include "install/StockRecord.h"
#include "model/CatalogueNames.h"

namespace setup {

namespace {

const char kHeader[] = "DORV-Dateiliste 2";
const char kOldHeader[] = "DORV-Dateiliste 1";  // files only, written by earlier versions
const char kJournalHeader[] = "DORV-Dateiliste-Nachtrag 1";
const char kSectionKey[] = "Bestand=";
const char kKindKey[] = "Art=";
const char kFolderKey[] = "Ordner=";
const char kIdentityKey[] = "Kennung=";
const char kRemovingKey[] = "Entfernen=";
const char kDatabaseKey[] = "Datenbank=";
const char kMadeKey[] = "Angelegt=";
const char kTargetKey[] = "Zielordner=";
const char kTargetMade[] = "angelegt";
const char kFileKey[] = "Datei=";
const char kInstalled[] = "Installation";
const char kInPlace[] = "am Ort registriert";
const char kStarted[] = "begonnen";

// A record's file name stays well below what Windows (MAX_PATH) and Linux (255 bytes of
// UTF-8) take.
constexpr size_t kLongestPlainName = 64;
constexpr size_t kShortenedPrefix = 40;

// Marks the fingerprint's field, which stands before the path when the file has one. A path
// never holds a colon, so an earlier version takes such a line for a path outside the stock
// and trusts none of the record rather than reading the wrong names.
const char kFingerprintMark[] = "xxh3:";

std::string FileLine(const char* key, const RecordedFile& file) {
    std::string line = key + std::to_string(file.size) + "\t" + std::to_string(file.modified) + "\t";
    if (file.fingerprint) line += kFingerprintMark + FingerprintText(*file.fingerprint) + "\t";
    return line + file.path + "\r\n";
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& number, int base = 10) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "size<TAB>time<TAB>path" or "size<TAB>time<TAB>xxh3:fingerprint<TAB>path".
bool ParseFileLine(std::string_view text, RecordedFile& file) {
    const size_t tab1 = text.find('\t');
    if (tab1 == std::string_view::npos) return false;
    const size_t tab2 = text.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) return false;
    if (!ParseNumber(text.substr(0, tab1), file.size)) return false;
    if (!ParseNumber(text.substr(tab1 + 1, tab2 - tab1 - 1), file.modified)) return false;
    std::string_view rest = text.substr(tab2 + 1);
    file.fingerprint.reset();
    if (rest.starts_with(kFingerprintMark)) {
        const size_t tab3 = rest.find('\t');
        if (tab3 == std::string_view::npos) return false;
        file.fingerprint = ParseFingerprint(std::string(rest.substr(sizeof kFingerprintMark - 1, tab3 - (sizeof kFingerprintMark - 1))));
        if (!file.fingerprint) return false;
        rest = rest.substr(tab3 + 1);
    }
    file.path = std::string(rest);
    return !file.path.empty();
}

// "volume-index", both in hex.
bool ParseIdentity(std::string_view text, FolderIdentity& identity) {
    const size_t dash = text.find('-');
    return dash != std::string_view::npos && ParseNumber(text.substr(0, dash), identity.volume, 16) &&
           ParseNumber(text.substr(dash + 1), identity.index, 16);
}

std::string Hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The folders that hold the files, each once, in the order the files name them.
std::vector<std::string> FoldersOfFiles(const std::vector<RecordedFile>& files) {
    std::vector<std::string> folders;
    for (const RecordedFile& file : files) {
        for (size_t end = file.path.find('\\'); end != std::string::npos; end = file.path.find('\\', end + 1)) {
            const std::string folder = file.path.substr(0, end);
            bool known = false;
            for (const std::string& each : folders) known = known || EqualsNoCase(each, folder);
            if (!known) folders.push_back(folder);
        }
    }
    return folders;
}

}  // namespace

std::string StockRecordDirectory(const std::string& commonData) {
    std::string path = commonData;
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path + "Kelvaro\\Dateilisten";
}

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
    return path.substr(0, path.size() - 4) + ".journal";
}

std::string FormatJournalStart(const std::string& section, const std::string& folder) {
    return std::string(kJournalHeader) + "\r\n" + kSectionKey + section + "\r\n" + kFolderKey + folder + "\r\n";
}

std::string FormatJournalIdentity(const FolderIdentity& identity) {
    return kIdentityKey + Hex(identity.volume) + "-" + Hex(identity.index) + "\r\n";
}

std::string FormatJournalFiles(const std::vector<RecordedFile>& files, const std::optional<RecordedFile>& database) {
    std::string text;
    if (database) text += FileLine(kDatabaseKey, *database);
    for (const RecordedFile& file : files) text += FileLine(kFileKey, file);
    return text;
}

bool ParseStockJournal(const std::string& text, StockJournal& journal, bool& complete, std::string& problem) {
    journal = StockJournal{};
    const size_t end = text.rfind('\n');
    complete = end == text.size() - 1 || text.empty();
    size_t lineNumber = 0;
    const auto broken = [&](const std::string& why) {
        problem = "Der Nachtrag zur Dateiliste ist in Zeile " + std::to_string(lineNumber) + " beschädigt: " + why;
        return false;
    };
    size_t pos = 0;
    const size_t whole = end == std::string::npos ? 0 : end + 1;  // the torn last line left out
    while (pos < whole) {
        const size_t newline = text.find('\n', pos);
        std::string_view line = std::string_view(text).substr(pos, newline - pos);
        pos = newline + 1;
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.find_first_of(std::string_view("\0\r", 2)) != std::string_view::npos)
            return broken("sie enthält ein Steuerzeichen.");
        if (lineNumber == 1) {
            if (line != kJournalHeader) return broken("er beginnt nicht mit \"" + std::string(kJournalHeader) + "\".");
            continue;
        }
        const auto value = [&](const char* key) { return std::string(line.substr(std::string_view(key).size())); };
        if (line.starts_with(kSectionKey)) {
            journal.section = value(kSectionKey);
            if (!IsPlainDirectoryName(journal.section))
                return broken("der Name des Bestands \"" + journal.section + "\" taugt nicht als Ordnername.");
        } else if (line.starts_with(kFolderKey)) {
            journal.folder = value(kFolderKey);
            if (!IsFullPath(journal.folder)) return broken("der Ordner \"" + journal.folder + "\" ist kein vollständiger Pfad.");
        } else if (line.starts_with(kIdentityKey)) {
            FolderIdentity identity;
            if (!ParseIdentity(line.substr(sizeof kIdentityKey - 1), identity))
                return broken("die Kennung des Ordners ist unvollständig.");
            journal.identity = identity;
        } else if (line.starts_with(kDatabaseKey)) {
            RecordedFile database;
            if (!ParseFileLine(line.substr(sizeof kDatabaseKey - 1), database) || !IsFullPath(database.path))
                return broken("die Angabe zur Datenbankdatei ist unvollständig.");
            journal.database = database;
        } else if (line.starts_with(kFileKey)) {
            RecordedFile file;
            if (!ParseFileLine(line.substr(sizeof kFileKey - 1), file))
                return broken("die Angabe zu einer Datei ist unvollständig.");
            if (!IsInsidePath(file.path))
                return broken("der Pfad \"" + file.path + "\" liegt nicht im Ordner des Bestands.");
            journal.files.push_back(std::move(file));
        } else {
            return broken("unbekannter Eintrag.");
        }
    }
    if (journal.section.empty() || journal.folder.empty()) {
        // Cut short within its first lines: nothing was put in place on its word yet.
        problem = complete && lineNumber > 0 ? "Der Nachtrag zur Dateiliste ist unvollständig." : "";
        return false;
    }
    return true;
}

std::string FormatStockRecord(const StockRecord& record) {
    std::string text = std::string(kHeader) + "\r\n";
    text += kSectionKey + record.section + "\r\n";
    text += std::string(kKindKey) + (record.kind == RecordKind::kInPlace ? kInPlace : kInstalled) + "\r\n";
    text += kFolderKey + record.folder + "\r\n";
    if (record.identity) text += kIdentityKey + Hex(record.identity->volume) + "-" + Hex(record.identity->index) + "\r\n";
    if (record.beingRemoved) text += std::string(kRemovingKey) + kStarted + "\r\n";
    if (record.database) text += FileLine(kDatabaseKey, *record.database);
    if (record.madeTarget) text += std::string(kTargetKey) + kTargetMade + "\r\n";
    for (const std::string& folder : record.folders) text += kMadeKey + folder + "\r\n";
    for (const RecordedFile& file : record.files) text += FileLine(kFileKey, file);
    return text;
}

bool IsInsidePath(const std::string& relative) {
    if (relative.empty() || relative.find_first_of(":/") != std::string::npos) return false;
    size_t start = 0;
    while (true) {
        const size_t end = relative.find('\\', start);
        const std::string part = relative.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

bool ParseStockRecord(const std::string& text, StockRecord& record, std::string& problem) {
    record = StockRecord{};
    size_t lineNumber = 0;
    size_t pos = 0;
    int version = 0;
    const auto broken = [&](const std::string& why) {
        problem = "Die Dateiliste ist in Zeile " + std::to_string(lineNumber) + " beschädigt: " + why;
        return false;
    };
    while (pos < text.size()) {
        const size_t newline = text.find('\n', pos);
        std::string_view line =
            std::string_view(text).substr(pos, (newline == std::string::npos ? text.size() : newline) - pos);
        pos = newline == std::string::npos ? text.size() : newline + 1;
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.find_first_of(std::string_view("\0\r", 2)) != std::string_view::npos)
            return broken("sie enthält ein Steuerzeichen.");
        if (version == 0) {
            if (line == kHeader) version = 2;
            else if (line == kOldHeader) version = 1;
            else return broken("sie beginnt nicht mit \"" + std::string(kHeader) + "\".");
            continue;
        }
        if (line.empty()) continue;
        const auto value = [&](const char* key) { return std::string(line.substr(std::string_view(key).size())); };
        if (line.starts_with(kFolderKey)) {
            record.folder = value(kFolderKey);
            if (!IsFullPath(record.folder)) return broken("der Ordner \"" + record.folder + "\" ist kein vollständiger Pfad.");
        } else if (line.starts_with(kDatabaseKey)) {
            RecordedFile database;
            if (!ParseFileLine(line.substr(sizeof kDatabaseKey - 1), database) || !IsFullPath(database.path))
                return broken("die Angabe zur Datenbankdatei ist unvollständig.");
            record.database = database;
        } else if (line.starts_with(kFileKey)) {
            RecordedFile file;
            if (!ParseFileLine(line.substr(sizeof kFileKey - 1), file))
                return broken("die Angabe zu einer Datei ist unvollständig.");
            if (!IsInsidePath(file.path))
                return broken("der Pfad \"" + file.path + "\" liegt nicht im Ordner des Bestands.");
            record.files.push_back(std::move(file));
        } else if (version == 1) {
            return broken("unbekannter Eintrag.");
        } else if (line.starts_with(kSectionKey)) {
            record.section = value(kSectionKey);
            if (!IsPlainDirectoryName(record.section))
                return broken("der Name des Bestands \"" + record.section + "\" taugt nicht als Ordnername.");
        } else if (line.starts_with(kKindKey)) {
            const std::string kind = value(kKindKey);
            if (kind == kInstalled) record.kind = RecordKind::kInstalled;
            else if (kind == kInPlace) record.kind = RecordKind::kInPlace;
            else return broken("unbekannte Art \"" + kind + "\".");
        } else if (line.starts_with(kIdentityKey)) {
            FolderIdentity identity;
            if (!ParseIdentity(line.substr(sizeof kIdentityKey - 1), identity))
                return broken("die Kennung des Ordners ist unvollständig.");
            record.identity = identity;
        } else if (line.starts_with(kRemovingKey)) {
            if (value(kRemovingKey) != kStarted) return broken("unbekannter Wert bei \"Entfernen\".");
            record.beingRemoved = true;
        } else if (line.starts_with(kTargetKey)) {
            if (value(kTargetKey) != kTargetMade) return broken("unbekannter Wert bei \"Zielordner\".");
            record.madeTarget = true;
        } else if (line.starts_with(kMadeKey)) {
            std::string folder = value(kMadeKey);
            if (!IsInsidePath(folder)) return broken("der Ordner \"" + folder + "\" liegt nicht im Ordner des Bestands.");
            record.folders.push_back(std::move(folder));
        } else {
            return broken("unbekannter Eintrag.");
        }
    }
    if (version == 0) return broken("sie ist leer.");
    if (record.folder.empty()) return broken("der Ordner des Bestands fehlt.");
    if (version == 2 && record.section.empty()) return broken("der Name des Bestands fehlt.");
    if (record.kind == RecordKind::kInPlace &&
        (record.database || record.madeTarget || !record.files.empty() || !record.folders.empty()))
        return broken("ein am Ort registrierter Bestand hat keine Dateien.");
    if (version == 1) record.folders = FoldersOfFiles(record.files);
    return true;
}

}  // namespace setup
