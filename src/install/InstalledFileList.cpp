/*
 * Turns the record of a section's installed files into text and back, and keeps that text as a
 * file below the common data directory. Writing formats the whole list and replaces the file in
 * one call. Reading checks that the file exists, is a plain file and stays under a size limit
 * before the text is parsed line by line. Formatter and parser share the key constants below, so a
 * change to the line layout has to be made on both sides.
 */
#include "install/InstalledFileList.h"

#include <charconv>

#include "platform/Platform.h"

namespace setup {

namespace {

// The parser compares the first line with this as a whole, so changing the number makes it refuse
// lists written before.
const char kHeader[] = "DORV-Dateiliste 1";
// The keys stay arrays, not pointers: the parser skips a key by its sizeof less the closing NUL, 7
// characters here.
const char kFolderKey[] = "Ordner=";
const char kDatabaseKey[] = "Datenbank=";
const char kFileKey[] = "Datei=";
// Larger than any list a medium can give; a bigger file is no list of ours.
constexpr size_t kMaxListBytes = 64u * 1024 * 1024;

std::string FileLine(const char* key, const ListedFile& file) {
    return key + std::to_string(file.size) + "\t" + std::to_string(file.modified) + "\t" + file.path + "\r\n";
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& number) {
    // The number must fill the whole text: "12x" stops at the x and is refused, as are an empty
    // field, a leading blank and a value too large for Number.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "size<TAB>time<TAB>path".
bool ParseFileLine(std::string_view text, ListedFile& file) {
    const size_t tab1 = text.find('\t');
    if (tab1 == std::string_view::npos) return false;
    // Only the first two tabs separate fields; the path is the rest of the line, so a tab inside
    // it survives.
    const size_t tab2 = text.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) return false;
    if (!ParseNumber(text.substr(0, tab1), file.size)) return false;
    if (!ParseNumber(text.substr(tab1 + 1, tab2 - tab1 - 1), file.modified)) return false;
    file.path = std::string(text.substr(tab2 + 1));
    return !file.path.empty();
}

bool IsFullPath(const std::string& path) {
    return (path.size() >= 3 && path[1] == ':' && path[2] == '\\') || path.starts_with("\\\\");
}

}  // namespace

// Callers rule out an empty commonData first, since it would give a relative path.
std::string FileListPath(const std::string& commonData, const std::string& section) {
    std::string path = commonData;
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path + "Kelvaro\\Dateilisten\\" + section + ".txt";
}

std::string FormatFileList(const InstalledFileList& list) {
    std::string text = std::string(kHeader) + "\r\n" + kFolderKey + list.folder + "\r\n";
    if (list.database) text += FileLine(kDatabaseKey, *list.database);
    for (const ListedFile& file : list.files) text += FileLine(kFileKey, file);
    return text;
}

// Checks each part between backslashes: "a\..\b" fails at its second part, "\a" and "a\" at an
// empty one. A slash is refused because it does not split parts here, so "a/../b" would otherwise
// pass as a single name.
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

bool ParseFileList(const std::string& text, InstalledFileList& list, std::string& problem) {
    // Starts from an empty list so that nothing of an earlier use remains. After a failure it
    // holds the entries read so far, so it counts only when true comes back.
    list = InstalledFileList{};
    size_t lineNumber = 0;
    size_t pos = 0;
    bool headerSeen = false;
    const auto broken = [&](const std::string& why) {
        problem = "Die Dateiliste ist in Zeile " + std::to_string(lineNumber) + " beschädigt: " + why;
        return false;
    };
    while (pos < text.size()) {
        const size_t newline = text.find('\n', pos);
        std::string_view line = std::string_view(text).substr(pos, (newline == std::string::npos ? text.size() : newline) - pos);
        pos = newline == std::string::npos ? text.size() : newline + 1;
        ++lineNumber;
        // Lines ending in a bare newline are accepted too.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos) return broken("sie enthält ein Nullzeichen.");
        if (!headerSeen) {
            if (line != kHeader) return broken("sie beginnt nicht mit \"" + std::string(kHeader) + "\".");
            headerSeen = true;
            continue;
        }
        if (line.empty()) continue;
        // After the header the entries may come in any order; a repeated folder or database line
        // replaces the earlier one.
        if (line.starts_with(kFolderKey)) {
            list.folder = std::string(line.substr(sizeof kFolderKey - 1));
            if (!IsFullPath(list.folder)) return broken("der Ordner \"" + list.folder + "\" ist kein vollständiger Pfad.");
        } else if (line.starts_with(kDatabaseKey)) {
            ListedFile database;
            if (!ParseFileLine(line.substr(sizeof kDatabaseKey - 1), database) || !IsFullPath(database.path))
                return broken("die Angabe zur Datenbankdatei ist unvollständig.");
            list.database = database;
        } else if (line.starts_with(kFileKey)) {
            ListedFile file;
            if (!ParseFileLine(line.substr(sizeof kFileKey - 1), file))
                return broken("die Angabe zu einer Datei ist unvollständig.");
            if (!IsInsidePath(file.path))
                return broken("der Pfad \"" + file.path + "\" liegt nicht im Ordner des Bestands.");
            list.files.push_back(std::move(file));
        } else {
            return broken("unbekannter Eintrag.");
        }
    }
    // Reached only with empty text, as a wrong first line has already been refused.
    if (!headerSeen) return broken("sie ist leer.");
    if (list.folder.empty()) return broken("der Ordner des Bestands fehlt.");
    return true;
}

bool WriteFileList(const std::string& section, const InstalledFileList& list) {
    IFileSystem& fs = *Sys().fs;
    const std::string common = fs.CommonDataDirectory();
    if (common.empty()) return false;
    return fs.ReplaceWholeFile(FileListPath(common, section), FormatFileList(list));
}

// On false, missing tells the two cases apart: true means there is no list and problem is empty,
// false means problem holds the message.
bool ReadFileList(const std::string& section, InstalledFileList& list, bool& missing, std::string& problem) {
    IFileSystem& fs = *Sys().fs;
    missing = false;
    problem.clear();
    const std::string common = fs.CommonDataDirectory();
    if (common.empty()) {
        missing = true;
        return false;
    }
    const std::string path = FileListPath(common, section);
    EntryStatus status;
    if (fs.QueryEntry(path, status) && status.kind == EntryKind::kMissing) {
        missing = true;
        return false;
    }
    if (status.kind != EntryKind::kFile) {
        problem = "Die Dateiliste \"" + path + "\" ist keine Datei.";
        return false;
    }
    std::unique_ptr<IFileReader> reader = fs.OpenForReading(path);
    if (!reader) {
        problem = "Die Dateiliste \"" + path + "\" lässt sich nicht lesen.";
        return false;
    }
    std::string text;
    for (char byte; reader->ReadByte(byte);) {
        // Tested before the byte is added: a file of exactly the limit still passes, one byte more
        // is refused.
        if (text.size() == kMaxListBytes) {
            problem = "Die Dateiliste \"" + path + "\" ist zu groß.";
            return false;
        }
        text += byte;
    }
    if (!ParseFileList(text, list, problem)) {
        // The parser sees only the text, so the path is added here.
        problem = problem + " (" + path + ")";
        return false;
    }
    return true;
}

}  // namespace setup
