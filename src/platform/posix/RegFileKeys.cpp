/*
 * Reads registry export text into a map of keys and their values, and cuts the sections of one key
 * out of such text. ReadRegKeys plays the lines in order as an import would: key lines create or
 * delete keys, and entries set or erase values of the key opened last. Map keys are upper-cased
 * names, so look-ups ignore case, while the contents keep the spelling found in the file. Lines
 * that cannot be read are skipped rather than refused.
 */
#include "platform/posix/RegFileKeys.h"

#include <string_view>

#include "base/TextCase.h"

namespace setup::posix {
namespace {

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = UpperCase(c);
    return upper;
}

// Also takes off the CR of a CR LF line end, which Lines leaves on the views it returns.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The file's lines, without their line ends.
std::vector<std::string_view> Lines(const std::string& text) {
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t newline = text.find('\n', pos);
        const size_t end = newline == std::string::npos ? text.size() : newline;
        lines.push_back(std::string_view(text).substr(pos, end - pos));
        pos = end == text.size() ? end : end + 1;
    }
    return lines;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "name"= or @= at the start of line: the name, and the data after the equals sign.
bool SplitEntry(std::string_view line, std::string& name, std::string_view& data) {
    name.clear();
    size_t pos = 0;
    if (line.starts_with('@')) {
        pos = 1;
    } else if (line.starts_with('"')) {
        for (pos = 1; pos < line.size() && line[pos] != '"'; ++pos) {
            // The character behind a backslash is taken as it stands, so an escaped quote does not
            // end the name.
            if (line[pos] == '\\' && pos + 1 < line.size()) ++pos;
            name += line[pos];
        }
        // The closing quote was not found.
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
    bytes.clear();
    // Holds the byte being built, or -1 when no digit has come since the last separator. Thus
    // blanks, backslashes and repeated commas add no bytes, and "a0,b" gives A0 and 0B.
    int high = -1;
    for (const char c : hex) {
        if (c == ',' || c == ' ' || c == '\t' || c == '\\' || c == '\r') {
            if (high >= 0) bytes += static_cast<char>(high);
            high = -1;
            continue;
        }
        const int digit = HexDigit(c);
        if (digit < 0) return false;
        high = high < 0 ? digit : high * 16 + digit;
        if (high > 0xFF) return false;
    }
    // The last byte has no separator behind it, so it is stored here.
    if (high >= 0) bytes += static_cast<char>(high);
    return true;
}

// The value of an entry's data; nothing for "-" (a deletion) or what cannot be read.
std::optional<StoredValue> DecodeData(std::string_view data) {
    StoredValue value;
    if (data.starts_with('"')) {
        value.type = kRegSz;
        for (size_t i = 1; i < data.size() && data[i] != '"'; ++i) {
            if (data[i] == '\\' && i + 1 < data.size()) ++i;
            value.data += data[i];
        }
        // The quoted form leaves out the terminating NUL that belongs to the stored string: "ab"
        // becomes three bytes.
        value.data += '\0';
        return value;
    }
    if (data.size() >= 6 && Upper(data.substr(0, 6)) == "DWORD:") {
        uint32_t number = 0;
        for (const char c : data.substr(6)) {
            const int digit = HexDigit(c);
            if (digit < 0) return std::nullopt;
            number = number * 16 + static_cast<uint32_t>(digit);
        }
        value.type = kRegDword;
        // Stored little-endian: dword:00000201 becomes 01 02 00 00.
        for (int i = 0; i < 4; ++i) value.data += static_cast<char>((number >> (8 * i)) & 0xFF);
        return value;
    }
    // substr cuts at the end of shorter data, so the comparison simply fails there.
    if (Upper(data.substr(0, 4)) == "HEX:") {
        value.type = 3;  // REG_BINARY
        if (!HexBytes(data.substr(4), value.data)) return std::nullopt;
        return value;
    }
    if (Upper(data.substr(0, 4)) == "HEX(") {
        const size_t close = data.find(')');
        if (close == std::string_view::npos || close + 1 >= data.size() || data[close + 1] != ':') return std::nullopt;
        uint32_t type = 0;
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

// A key line: its name and whether it deletes; false for any other line.
bool KeyLine(std::string_view line, std::string& name, bool& deletion) {
    line = Trim(line);
    if (!line.starts_with('[') || !line.ends_with(']')) return false;
    // The line starts with one bracket and ends with the other, so it has at least two characters
    // and the length cannot go below zero.
    line = line.substr(1, line.size() - 2);
    deletion = line.starts_with('-');
    name = std::string(deletion ? line.substr(1) : line);
    return true;
}

// Creates the parents too: A\B\C makes A, A\B and A\B\C. Keys already there keep their values and
// first spelling, so a section that opens a key again adds to it.
void MakeKey(std::map<std::string, RegKeyContents>& keys, const std::string& name) {
    for (size_t at = name.find('\\'); at != std::string::npos; at = name.find('\\', at + 1)) {
        const std::string parent = name.substr(0, at);
        keys.try_emplace(Upper(parent), RegKeyContents{parent, {}});
    }
    keys.try_emplace(Upper(name), RegKeyContents{name, {}});
}

void DeleteTree(std::map<std::string, RegKeyContents>& keys, const std::string& name) {
    const std::string upper = Upper(name);
    keys.erase(upper);
    // The backslash limits the match to subkeys: deleting A\B takes A\B\C but leaves A\BC. Since
    // the map is sorted, the subkeys stand together, beginning at lower_bound.
    for (auto it = keys.lower_bound(upper + "\\"); it != keys.end() && it->first.starts_with(upper + "\\");)
        it = keys.erase(it);
}

}  // namespace

std::map<std::string, RegKeyContents> ReadRegKeys(const std::string& text) {
    std::map<std::string, RegKeyContents> keys;
    const std::vector<std::string_view> lines = Lines(text);
    RegKeyContents* current = nullptr;
    for (size_t i = 1; i < lines.size(); ++i) {  // the first line is the header
        std::string keyName;
        bool deletion = false;
        if (KeyLine(lines[i], keyName, deletion)) {
            // Cleared before the map changes, because the deletion may remove the very key it
            // points to. Entries below a deletion line then have no key and are skipped. Otherwise
            // the pointer stays good, as std::map does not move its elements.
            current = nullptr;
            if (deletion) {
                DeleteTree(keys, keyName);
            } else {
                MakeKey(keys, keyName);
                current = &keys.at(Upper(keyName));
            }
            continue;
        }
        std::string name;
        std::string_view data;
        if (!current || !SplitEntry(Trim(lines[i]), name, data)) continue;
        // Hex data goes on over the lines after a line that ends in a backslash.
        std::string joined(data);
        // Each round drops the backslash and consumes one more line through i, so the outer loop
        // does not see it again: "hex:01,\" and "  02" join to "hex:01,02".
        while (!joined.empty() && joined.back() == '\\' && i + 1 < lines.size()) {
            joined.pop_back();
            joined += Trim(lines[++i]);
        }
        if (Trim(joined) == "-") {
            // Undoes a value set earlier in the text; a later entry can set it again.
            current->values.erase(Upper(name));
            continue;
        }
        if (std::optional<StoredValue> value = DecodeData(joined)) {
            value->name = name;
            // The later of two entries for one name wins. Data that cannot be decoded leaves an
            // earlier value in place.
            current->values[Upper(name)] = std::move(*value);
        }
    }
    return keys;
}

// Leaves out the lines from each matching key line up to the next key line, with the blank lines
// and comments between, and copies the rest byte for byte. Subkeys have key lines of their own and
// stay. Without a match the result is nothing, not a copy of the text.
std::optional<std::string> RemoveRegKeySections(const std::string& text, const std::string& fullKey) {
    const std::string wanted = Upper(fullKey);
    std::string out;
    bool removing = false;
    bool found = false;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t newline = text.find('\n', pos);
        const size_t next = newline == std::string::npos ? text.size() : newline + 1;
        const std::string_view line = std::string_view(text).substr(pos, next - pos);
        std::string keyName;
        bool deletion = false;
        // The header at position 0 is never taken for a key line.
        if (pos > 0 && KeyLine(line.substr(0, line.find('\n')), keyName, deletion)) {
            // Decided anew at each key line, which is what ends a removal. A deletion line for the
            // same key is kept and ends it as well.
            removing = !deletion && Upper(keyName) == wanted;
            found = found || removing;
        }
        if (!removing) out += line;
        pos = next;
    }
    if (!found) return std::nullopt;
    return out;
}

}  // namespace setup::posix
