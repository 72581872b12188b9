/*
 * Replays a registry export into the keys and values it leaves, and cuts single keys out of it.
 * ReadRegKeys decodes and parses the bytes, then applies the sections in file order to a map
 * sorted by folded full name: SplitEntry and DecodeData turn an entry's text into a value, while
 * MakeKey and DeleteTree keep the map a tree in which a key's parents are present. The
 * RegistryFile methods read the file at m_path afresh on each call and look up keys in that map.
 * DeleteKey also writes: it takes the lock, reads, has RemoveRegKeySections edit the text, and
 * replaces the file.
 */
#include "platform/posix/registry/RegistryFileKeys.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "base/TextCase.h"
#include "platform/posix/files/FileLock.h"
#include "platform/posix/files/TempFile.h"
#include "platform/posix/registry/RegistryFile.h"
#include "platform/posix/registry/RegistryFileFormat.h"

namespace setup::posix {

namespace {

// Carriage returns go only from the back and line feeds from neither end, so on an entry spanning
// several lines just the outer blanks are lost. The result is a view into the caller's text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "name"= or @= at the start of line: the name, and the data after the equals sign.
bool SplitEntry(std::string_view line, std::string& name, std::string_view& data) {
    // The name comes back unescaped, so "a\"b"= yields a"b, and @= yields the empty name of the
    // default value. data is a view into line and lives no longer than the text behind it.
    name.clear();
    size_t pos = 0;
    if (line.starts_with('@')) {
        pos = 1;
    } else if (line.starts_with('"')) {
        for (pos = 1; pos < line.size() && line[pos] != '"'; ++pos) {
            // A backslash makes the next character literal, so an escaped quote does not end the
            // name.
            if (line[pos] == '\\' && pos + 1 < line.size()) ++pos;
            name += line[pos];
        }
        // The loop ran off the end without meeting the closing quote.
        if (pos == line.size()) return false;
        ++pos;
    } else {
        return false;
    }
    const std::string_view rest = Trim(line.substr(pos));
    if (!rest.starts_with('=')) return false;
    data = Trim(rest.substr(1));
    return true;
}

// The bytes of hex data "a0,b1,..." (its continuation lines joined before).
bool HexBytes(std::string_view hex, std::string& bytes) {
    // high holds the byte being read, or -1 between bytes. For "a0,\", a line break and "  b" the
    // first comma stores 0xA0, the other separators find -1 and store nothing, and the end of the
    // data stores 0x0B.
    bytes.clear();
    int high = -1;
    for (const char c : hex) {
        if (c == ',' || c == ' ' || c == '\t' || c == '\\' || c == '\r' || c == '\n') {
            if (high >= 0) bytes += static_cast<char>(high);
            high = -1;
            continue;
        }
        const int digit = HexDigit(c);
        if (digit < 0) return false;
        high = high < 0 ? digit : high * 16 + digit;
        // A third significant digit lands here: "1ff" would reach 0x1FF, which is no byte.
        if (high > 0xFF) return false;
    }
    // The last byte has no comma after it, so it is stored here.
    if (high >= 0) bytes += static_cast<char>(high);
    return true;
}

// The value of an entry's data; nothing for "-" (a deletion) or what cannot be read.
std::optional<StoredValue> DecodeData(std::string_view data) {
    StoredValue value;
    if (data.starts_with('"')) {
        value.type = kRegSz;
        // Stops at the first unescaped quote; "C:\\Dir" becomes C:\Dir. Line breaks inside the
        // quotes are copied as they stand.
        for (size_t i = 1; i < data.size() && data[i] != '"'; ++i) {
            if (data[i] == '\\' && i + 1 < data.size()) ++i;
            value.data += data[i];
        }
        // Strings are stored with their terminating NUL, so even "" gives one byte of data.
        value.data += '\0';
        return value;
    }
    // Folded gives capitals, so the prefix matches in whatever case the file spells it.
    if (data.size() >= 6 && Folded(data.substr(0, 6)) == "DWORD:") {
        uint32_t number = 0;
        for (const char c : data.substr(6)) {
            const int digit = HexDigit(c);
            if (digit < 0) return std::nullopt;
            number = number * 16 + static_cast<uint32_t>(digit);
        }
        value.type = kRegDword;
        // Lowest byte first, as Windows stores a REG_DWORD: dword:00000102 becomes 02 01 00 00.
        for (int i = 0; i < 4; ++i) value.data += static_cast<char>((number >> (8 * i)) & 0xFF);
        return value;
    }
    if (Folded(data.substr(0, 4)) == "HEX:") {
        value.type = 3;  // REG_BINARY
        if (!HexBytes(data.substr(4), value.data)) return std::nullopt;
        return value;
    }
    if (Folded(data.substr(0, 4)) == "HEX(") {
        const size_t close = data.find(')');
        // The closing bracket must be followed directly by a colon, which also keeps the substr
        // below within the data.
        if (close == std::string_view::npos || close + 1 >= data.size() || data[close + 1] != ':') return std::nullopt;
        uint32_t type = 0;
        // The type is itself hexadecimal. In hex(b):01 the bracket closes at index 5, so the type
        // is the one digit at index 4, 11 in decimal, and the bytes start at index 7.
        for (const char c : data.substr(4, close - 4)) {
            const int digit = HexDigit(c);
            if (digit < 0) return std::nullopt;
            type = type * 16 + static_cast<uint32_t>(digit);
        }
        value.type = type;
        if (!HexBytes(data.substr(close + 2), value.data)) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

// Adds the key and each missing parent: HKEY_LOCAL_MACHINE\A\B makes HKEY_LOCAL_MACHINE,
// HKEY_LOCAL_MACHINE\A and the key itself. try_emplace leaves present keys alone, so their values
// and first spelling survive a second section.
void MakeKey(std::map<std::string, RegKeyContents>& keys, const std::string& name) {
    for (size_t at = name.find('\\'); at != std::string::npos; at = name.find('\\', at + 1)) {
        const std::string parent = name.substr(0, at);
        keys.try_emplace(Folded(parent), RegKeyContents{parent, {}});
    }
    keys.try_emplace(Folded(name), RegKeyContents{name, {}});
}

// The map is sorted, so the keys below a name stand together from "NAME\" on. The key itself is
// erased apart from them because a sibling such as "NAME 2" sorts between the two, a space coming
// before a backslash; the backslash in the prefix spares such siblings.
void DeleteTree(std::map<std::string, RegKeyContents>& keys, const std::string& name) {
    const std::string upper = Folded(name);
    keys.erase(upper);
    for (auto it = keys.lower_bound(upper + "\\"); it != keys.end() && it->first.starts_with(upper + "\\");)
        it = keys.erase(it);
}

}  // namespace

// Order matters here: a "[-key]" section removes only what earlier sections built, and a later
// section can create the key again. Bytes that cannot be decoded or parsed give an empty map, not
// an error.
std::map<std::string, RegKeyContents> ReadRegKeys(const std::string& bytes) {
    std::map<std::string, RegKeyContents> keys;
    const std::optional<RegFileText> decoded = DecodeRegFile(bytes);
    if (!decoded) return keys;
    const std::string& text = decoded->text;
    size_t badLine = 0;
    const std::optional<RegFileStructure> file = ParseRegFile(text, badLine);
    if (!file) return keys;
    const auto ansi = [&](std::string_view in, std::string& out) {
        return RegFileTextAsCp1252(decoded->encoding, in, out);
    };
    for (const RegSection& section : file->sections) {
        std::string keyName;
        // A key whose name has no Windows-1252 form is skipped with all its entries.
        if (!ansi(section.name, keyName)) continue;
        if (section.deletion) {
            DeleteTree(keys, keyName);
            continue;
        }
        MakeKey(keys, keyName);
        // MakeKey has just ensured the key exists, so at() finds it.
        RegKeyContents& key = keys.at(Folded(keyName));
        for (const RegEntry& entry : section.entries) {
            // The entry's lines as one text: raw line breaks stay in strings, and hex data
            // ignores them.
            const RegLine& first = file->lines[entry.first];
            const RegLine& last = file->lines[entry.last];
            const std::string_view whole = std::string_view(text).substr(first.begin, last.end - first.begin);
            std::string rawName;
            std::string_view data;
            std::string name;
            if (!SplitEntry(Trim(whole), rawName, data) || !ansi(rawName, name)) continue;
            // Tested before DecodeData, which answers nothing both for a deletion and for data it
            // cannot read; only the deletion may erase an earlier value.
            if (Trim(data) == "-") {
                key.values.erase(Folded(name));
                continue;
            }
            std::optional<StoredValue> value = DecodeData(data);
            if (!value) continue;
            // Only quoted text is in the file's encoding. Data written as hex(1): has the same
            // type but is already raw bytes, and converting it would change them.
            if (value->type == kRegSz && data.starts_with('"')) {
                std::string converted;
                if (!ansi(value->data, converted)) continue;
                value->data = std::move(converted);
            }
            value->name = name;
            // Assignment replaces an earlier value of the same name whole, including the spelling
            // of the name, whereas a key keeps its first spelling.
            key.values[Folded(name)] = std::move(*value);
        }
    }
    return keys;
}

// Marks lines first and copies afterwards, so the line indexes of the parsed structure stay valid
// throughout. Several sections of the same key are all removed; "[-key]" sections stay.
std::optional<std::string> RemoveRegKeySections(const std::string& bytes, const std::string& fullKey) {
    const std::optional<RegFileText> decoded = DecodeRegFile(bytes);
    if (!decoded) return std::nullopt;
    const std::string& text = decoded->text;
    size_t badLine = 0;
    const std::optional<RegFileStructure> file = ParseRegFile(text, badLine);
    if (!file) return std::nullopt;
    const std::string wanted = Folded(fullKey);
    std::vector<bool> removed(file->lines.size(), false);
    bool found = false;
    for (size_t i = 0; i < file->sections.size(); ++i) {
        const RegSection& section = file->sections[i];
        std::string name;
        if (section.deletion || !RegFileTextAsCp1252(decoded->encoding, section.name, name) || Folded(name) != wanted)
            continue;
        // The key line, its entries with whatever stands between them, and the blank lines
        // that close the section; a comment after its last entry may speak of what follows,
        // so it stays, and so does every line before the key line.
        const size_t next = i + 1 < file->sections.size() ? file->sections[i + 1].keyLine : file->lines.size();
        size_t end = section.entries.empty() ? section.keyLine + 1 : section.entries.back().last + 1;
        while (end < next && Trim(LineText(text, file->lines[end])).empty()) ++end;
        for (size_t line = section.keyLine; line < end; ++line) removed[line] = true;
        found = true;
    }
    if (!found) return std::nullopt;
    std::string kept;
    // Copies from begin to next, not to end, so each kept line brings its own line end along.
    for (size_t line = 0; line < file->lines.size(); ++line)
        if (!removed[line]) kept.append(text, file->lines[line].begin, file->lines[line].next - file->lines[line].begin);
    return EncodeRegFile(decoded->encoding, kept);
}

namespace {

constexpr const char* kRoot = "HKEY_LOCAL_MACHINE\\";

// Trailing backslashes are dropped because a lookup compares whole names: "Software\X\" has to
// become HKEY_LOCAL_MACHINE\Software\X to be found.
std::string FullKey(std::string subKey) {
    while (!subKey.empty() && subKey.back() == '\\') subKey.pop_back();
    return kRoot + subKey;
}

// A link to the registry file is followed, as the writing follows it.
std::string LinkTarget(const std::string& path) {
    // Given a null buffer, realpath allocates the result, which must be freed here. It fails when
    // the file does not exist, and the path is then used as given.
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string target(resolved);
    free(resolved);
    return target;
}

}  // namespace

// A missing file counts as an empty registry and succeeds. On a read error keys is left as it was.
long RegistryFile::ReadKeys(std::map<std::string, RegKeyContents>& keys) {
    std::string text;
    mode_t mode = 0;
    bool existed = false;
    const std::string target = LinkTarget(m_path);
    if (const long result = ReadRegistryText(target, text, mode, existed)) return result;
    keys = existed ? ReadRegKeys(text) : std::map<std::string, RegKeyContents>{};
    return kRegOk;
}

long RegistryFile::ReadKeyValues(const std::string& subKey, std::vector<StoredValue>& values) {
    values.clear();
    std::map<std::string, RegKeyContents> keys;
    if (const long result = ReadKeys(keys)) return result;
    const auto found = keys.find(Folded(FullKey(subKey)));
    if (found == keys.end()) return kRegNotFound;
    // Values come in the order of their folded names, not in file order.
    for (const auto& [name, value] : found->second.values) values.push_back(value);
    return kRegOk;
}

long RegistryFile::ListSubKeys(const std::string& subKey, std::vector<std::string>& names) {
    names.clear();
    std::map<std::string, RegKeyContents> keys;
    if (const long result = ReadKeys(keys)) return result;
    const std::string parent = Folded(FullKey(subKey));
    if (!keys.count(parent)) return kRegNotFound;
    const std::string prefix = parent + "\\";
    // The range holds descendants of every depth; those with a further backslash in the rest are
    // deeper than direct children. The prefix length is measured on the folded name but cuts the
    // name as written, so folding must keep the length.
    for (auto it = keys.lower_bound(prefix); it != keys.end() && it->first.starts_with(prefix); ++it) {
        const std::string rest = it->second.name.substr(prefix.size());
        if (rest.find('\\') == std::string::npos) names.push_back(rest);
    }
    return kRegOk;
}

// The lock is named after the resolved target, so callers reaching the file through different
// links contend for the same lock. The file is read only once the lock is held, so that the
// replacement rests on contents no other holder can change meanwhile.
long RegistryFile::DeleteKey(const std::string& subKey) {
    const std::string target = LinkTarget(m_path);
    if (struct stat st {}; stat(target.c_str(), &st) != 0) return errno == ENOENT ? kRegNotFound : Failed(kRegCannotRead);
    ReplacementLock lock(target + ".lock");
    if (!lock.Held()) return Failed(kRegCannotWrite);

    std::string text;
    mode_t mode = 0666;
    bool existed = false;
    if (const long result = ReadRegistryText(target, text, mode, existed)) return result;
    // The file may have gone between the stat above and this read.
    if (!existed) return kRegNotFound;
    const std::string fullKey = FullKey(subKey);
    const std::map<std::string, RegKeyContents> keys = ReadRegKeys(text);
    const std::string upper = Folded(fullKey);
    if (!keys.count(upper)) return kRegNotFound;
    const auto below = keys.lower_bound(upper + "\\");
    // A key with subkeys is refused, as RegDeleteKey does on Windows; callers must delete from the
    // bottom up.
    if (below != keys.end() && below->first.starts_with(upper + "\\")) return Failed(kRegAccessDenied);
    const std::optional<std::string> changed = RemoveRegKeySections(text, fullKey);
    // A key that exists only as the parent of keys deleted since has no section to take out.
    if (!changed) return kRegOk;

    TempFile out;
    // The steps depend on their order: fchmod sets the mode exactly, untouched by the umask, and
    // Commit is reached only when the mode is set and all bytes are written.
    if (!out.Create(target, 0666) || fchmod(out.Fd(), mode) != 0 ||
        !WriteAll(out.Fd(), changed->data(), changed->size()) || !out.Commit(TempFile::Durability::kFlushed))
        return Failed(kRegCannotWrite);
    return kRegOk;
}

}  // namespace setup::posix
