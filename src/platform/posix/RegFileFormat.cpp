/*
 * Checks registry export text, writes single values in that format and merges values into existing
 * text. Parse turns the text into line offsets and sections with their entries, and refuses it as
 * a whole at the first line that does not fit. MergeRegValues builds on that result: it decides
 * for each value whether it replaces an entry or is added, then makes one pass over the lines,
 * copying untouched ones as raw bytes. The offsets refer to the text that was parsed, so both must
 * be used together.
 */
#include "platform/posix/RegFileFormat.h"

#include <cstdio>
#include <string_view>

#include "base/Cp1252.h"
#include "base/TextCase.h"

namespace setup::posix {
namespace {

constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegSzType = 1;
constexpr uint32_t kRegDwordType = 4;
constexpr const char* kLineEnd = "\r\n";

// Offsets into the whole text. end equals next only for a last line without a line feed, which
// MergeRegValues uses to tell that a line end has to be supplied.
struct Line {
    size_t begin = 0;  // first byte of the text
    size_t end = 0;    // one past the text, before the line end
    size_t next = 0;   // first byte of the next line
};

struct Entry {
    size_t first = 0;  // line index of the entry's first and last line
    size_t last = 0;
    std::string name;
};

// A key that occurs several times in the file gives several sections, kept in file order; that
// order decides which entry counts as the last.
struct Section {
    size_t keyLine = 0;
    std::string name;  // between the brackets
    std::vector<Entry> entries;
};

struct ParsedFile {
    std::vector<Line> lines;
    std::vector<Section> sections;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TextOf(const std::string& text, const Line& line) {
    return std::string_view(text).substr(line.begin, line.end - line.begin);
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        Line line;
        line.begin = pos;
        const size_t newline = text.find('\n', pos);
        if (newline == std::string::npos) {
            line.end = line.next = text.size();
        } else {
            line.end = (newline > pos && text[newline - 1] == '\r') ? newline - 1 : newline;
            line.next = newline + 1;
        }
        lines.push_back(line);
        pos = line.next;
    }
    return lines;
}

// The name of a value entry line ("name"= or @=) and the data after the "="; false when
// the line does not start like one.
bool ParseValueName(std::string_view line, std::string& name, std::string_view& data) {
    name.clear();
    // Starts behind the opening quote or the @. The line must not be empty and must begin with one
    // of the two, which Parse checks before the call.
    size_t pos = 1;
    if (line[0] != '@') {
        for (;;) {
            if (pos >= line.size()) return false;
            const char c = line[pos++];
            if (c == '"') break;
            // Only a doubled backslash and an escaped quote are unescaped; a backslash before
            // another character stays in the name. This undoes what AppendEscaped does.
            if (c == '\\' && pos < line.size() && (line[pos] == '\\' || line[pos] == '"')) {
                name.push_back(line[pos++]);
            } else {
                name.push_back(c);
            }
        }
    }
    std::string_view rest = TrimLeft(line.substr(pos));
    if (rest.empty() || rest[0] != '=') return false;
    data = TrimLeft(rest.substr(1));
    return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Takes 1 to maxDigits hex digits from the front of s.
bool TakeHexNumber(std::string_view& s, size_t maxDigits) {
    size_t digits = 0;
    while (digits < s.size() && IsHexDigit(s[digits])) ++digits;
    // The whole run of digits is measured, so with a limit of 2 the text "abc" is refused rather
    // than split into "ab" and a rest.
    if (digits == 0 || digits > maxDigits) return false;
    s.remove_prefix(digits);
    return true;
}

enum class Data { kBroken, kComplete, kContinued };

// Bytes as regedit writes them: "01,02,ab", empty only on the value's own line, and ending
// in ",\" when the list goes on on the next line.
Data ParseHexList(std::string_view s, bool mayBeEmpty) {
    s = TrimLeft(s);
    // "hex:" alone is a value of no bytes, but a continuation line must bring at least one, as the
    // line before it promised more.
    if (s.empty()) return mayBeEmpty ? Data::kComplete : Data::kBroken;
    for (;;) {
        if (!TakeHexNumber(s, 2)) return Data::kBroken;
        s = TrimLeft(s);
        if (s.empty()) return Data::kComplete;
        if (s[0] != ',') return Data::kBroken;
        s = TrimLeft(s.substr(1));
        // The backslash counts only directly after a comma: "01,\" goes on, while "01\" is broken.
        // A list that simply ends in a comma is broken too, since the next round finds no digits.
        if (s == "\\") return Data::kContinued;
    }
}

// The data of a value entry: "text", dword:xxxxxxxx, hex:.., hex(type):.., or - (delete).
Data ParseValueData(std::string_view data) {
    if (data == "-") return Data::kComplete;
    if (data.starts_with('"')) {
        // Steps over a backslash together with the character behind it, so an escaped quote does
        // not close the text. The closing quote must be the last character: if the text ends in an
        // escaped quote, pos runs to the end or past it and the comparison fails.
        size_t pos = 1;
        while (pos < data.size() && data[pos] != '"') pos += data[pos] == '\\' ? 2 : 1;
        return pos + 1 == data.size() ? Data::kComplete : Data::kBroken;
    }
    if (StartsWithNoCase(data, "dword:")) {
        data.remove_prefix(6);
        return TakeHexNumber(data, 8) && data.empty() ? Data::kComplete : Data::kBroken;
    }
    if (StartsWithNoCase(data, "hex:")) return ParseHexList(data.substr(4), true);
    if (StartsWithNoCase(data, "hex(")) {
        data.remove_prefix(4);
        if (!TakeHexNumber(data, 8) || !data.starts_with("):")) return Data::kBroken;
        return ParseHexList(data.substr(2), true);
    }
    return Data::kBroken;
}

// The number (from 1) of the line holding the first NUL byte; 0 when there is none.
size_t LineOfFirstNul(const std::string& text) {
    const size_t nul = text.find('\0');
    if (nul == std::string::npos) return 0;
    size_t line = 1;
    for (size_t i = 0; i < nul; ++i) line += text[i] == '\n';
    return line;
}

// The file; nothing when it is not in the format, with badLine the number (from 1) of the
// first line that is not.
std::optional<ParsedFile> Parse(const std::string& text, size_t& badLine) {
    badLine = LineOfFirstNul(text);
    if (badLine) return std::nullopt;
    ParsedFile file;
    file.lines = SplitLines(text);
    badLine = 1;
    if (file.lines.empty()) return std::nullopt;
    const std::string_view header = TrimRight(TextOf(text, file.lines[0]));
    if (header != "REGEDIT4" && header != "Windows Registry Editor Version 5.00") return std::nullopt;

    for (size_t i = 1; i < file.lines.size(); ++i) {
        badLine = i + 1;
        const std::string_view line = TrimRight(TrimLeft(TextOf(text, file.lines[i])));
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            const size_t close = line.find_last_of(']');
            // Refuses text behind the bracket and the empty name "[]", where close is 1. Since the
            // last bracket is searched for, a name may itself contain "]". In "[-name]" the hyphen
            // stays part of the section's name.
            if (close != line.size() - 1 || close < 2) return std::nullopt;
            Section section;
            section.keyLine = i;
            section.name = std::string(line.substr(1, close - 1));
            file.sections.push_back(std::move(section));
            continue;
        }
        // An entry needs a key line above it to belong to.
        if ((line[0] != '"' && line[0] != '@') || file.sections.empty()) return std::nullopt;
        Entry entry;
        std::string_view data;
        if (!ParseValueName(line, entry.name, data)) return std::nullopt;
        entry.first = entry.last = i;
        // Hex data goes on while a line ends in ",\". A list that promises more and then
        // meets the end of the file or anything but more bytes was cut off; the entry's
        // line that promised more is the one reported.
        for (Data state = ParseValueData(data); state != Data::kComplete;) {
            if (state == Data::kBroken || entry.last + 1 == file.lines.size()) return std::nullopt;
            // The next line must hold bytes at once; a blank or comment line inside a hex list
            // breaks it.
            state = ParseHexList(TrimRight(TextOf(text, file.lines[entry.last + 1])), false);
            if (state == Data::kBroken) return std::nullopt;
            ++entry.last;
            badLine = entry.last + 1;
        }
        // Together with the loop's own step this goes on behind the continuation lines, which
        // would otherwise be refused as entries.
        i = entry.last;
        file.sections.back().entries.push_back(std::move(entry));
    }
    badLine = 0;
    return file;
}

std::optional<ParsedFile> Parse(const std::string& text) {
    size_t badLine = 0;
    return Parse(text, badLine);
}

void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        if (c == '\\' || c == '"') out.push_back('\\');
        out.push_back(c);
    }
}

// Decides whether the data can stand between quotes and come back unchanged. A line break would
// split the entry and a NUL inside would make Parse refuse the file, so such strings, and those
// without their final NUL, are written as hex(1) instead.
bool IsPlainString(const std::string& data) {
    if (data.empty() || data.back() != '\0') return false;
    for (size_t i = 0; i + 1 < data.size(); ++i) {
        if (data[i] == '\0' || data[i] == '\r' || data[i] == '\n') return false;
    }
    return true;
}

std::string Key(const std::string& fullKey) { return "[" + fullKey + "]" + kLineEnd; }

}  // namespace

std::string FormatRegValue(const RegValue& value) {
    std::string out;
    if (value.name.empty()) {
        out = "@=";
    } else {
        out = "\"";
        AppendEscaped(out, value.name);
        out += "\"=";
    }
    if (value.type == kRegSzType && IsPlainString(value.data)) {
        out.push_back('"');
        AppendEscaped(out, std::string_view(value.data).substr(0, value.data.size() - 1));
        out.push_back('"');
        return out + kLineEnd;
    }
    // A REG_DWORD of another length falls through to hex(4), which keeps its bytes as they are.
    if (value.type == kRegDwordType && value.data.size() == 4) {
        uint32_t number = 0;
        // The stored bytes are little-endian, so the last one is taken first: 01 02 00 00 becomes
        // 0x201 and is written as dword:00000201.
        for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<unsigned char>(value.data[i]);
        char text[32];
        std::snprintf(text, sizeof text, "dword:%08x", number);
        return out + text + kLineEnd;
    }
    char prefix[32];
    if (value.type == kRegBinary) std::snprintf(prefix, sizeof prefix, "hex:");
    else std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
    std::string line = out + prefix;
    // From here on out collects the finished lines, while line holds the one being filled,
    // starting with the name and prefix.
    out.clear();
    for (size_t i = 0; i < value.data.size(); ++i) {
        char piece[4];
        // The last byte gets no comma, because ParseHexList refuses a list that ends in one.
        const bool last = i + 1 == value.data.size();
        std::snprintf(piece, sizeof piece, last ? "%02x" : "%02x,", static_cast<unsigned char>(value.data[i]));
        // Lines stay within 80 columns, continued by a backslash after a comma.
        if (line.size() + 3 + 1 > 80 && line.back() == ',') {
            // Asking for a comma at the end prevents a break right behind the prefix, however long
            // the name, as "hex:\" would not parse. A line of 77 characters gives 77 + 3 + 1 = 81
            // and is broken; one of 76 still takes "xx," to 79 and ends at 80 with its backslash.
            out += line + "\\" + kLineEnd;
            line = "  ";
        }
        line += piece;
    }
    return out + line + kLineEnd;
}

std::string EmptyRegFile() { return std::string("REGEDIT4") + kLineEnd + kLineEnd; }

size_t RegFileBadLine(const std::string& text) {
    size_t badLine = 0;
    Parse(text, badLine);
    return badLine;
}

bool IsRegFile(const std::string& text) { return RegFileBadLine(text) == 0; }

std::optional<std::string> MergeRegValues(const std::string& text, const std::string& fullKey,
                                          const std::vector<RegValue>& values) {
    auto parsed = Parse(text);
    if (!parsed) return std::nullopt;
    const auto& lines = parsed->lines;

    // Where each value goes: over an existing entry, or into the key's last section.
    std::vector<std::string> replacement(lines.size());
    // Indexed by an entry's first line; holds its last line, so that the old continuation lines
    // are dropped along with it.
    std::vector<size_t> replacedUpTo(lines.size(), 0);
    std::vector<bool> replaced(lines.size(), false);
    std::string added;
    const Section* target = nullptr;
    for (const auto& section : parsed->sections) {
        // No break here: the last matching section is the one wanted.
        if (EqualsNoCase(section.name, fullKey)) target = &section;
    }
    for (size_t v = 0; v < values.size(); ++v) {
        bool laterTwin = false;  // of one name set twice, the later counts
        for (size_t w = v + 1; w < values.size(); ++w) laterTwin = laterTwin || EqualsNoCase(values[w].name, values[v].name);
        if (laterTwin) continue;
        const Entry* existing = nullptr;
        for (const auto& section : parsed->sections) {
            if (!EqualsNoCase(section.name, fullKey)) continue;
            for (const auto& entry : section.entries) {
                // Searches all sections of the key and lets later matches overwrite earlier ones.
                // The pointers stay valid because parsed is not changed after this.
                if (EqualsNoCase(entry.name, values[v].name)) existing = &entry;
            }
        }
        if (existing) {
            replaced[existing->first] = true;
            replacedUpTo[existing->first] = existing->last;
            replacement[existing->first] = FormatRegValue(values[v]);
        } else {
            added += FormatRegValue(values[v]);
        }
    }
    // An index the output loop never reaches, so nothing is inserted unless a place is found
    // below.
    size_t insertAfter = lines.size();  // none
    if (target && !added.empty()) {
        // Directly behind the last entry rather than before the next key line, so blank lines and
        // comments that follow the entries stay behind the added values.
        insertAfter = target->entries.empty() ? target->keyLine : target->entries.back().last;
    }

    std::string out;
    out.reserve(text.size() + added.size() + fullKey.size() + 64);
    for (size_t i = 0; i < lines.size(); ++i) {
        size_t last = i;
        if (replaced[i]) {
            out += replacement[i];
            last = replacedUpTo[i];
        } else {
            out.append(text, lines[i].begin, lines[i].next - lines[i].begin);
        }
        if (insertAfter >= i && insertAfter <= last) {
            if (lines[last].next == lines[last].end && !replaced[i]) out += kLineEnd;  // last line had no line end
            out += added;
        }
        i = last;
    }
    if (!target) {
        if (!out.empty() && out.back() != '\n') out += kLineEnd;
        const Line& lastLine = lines.back();
        // Puts a blank line before the new key unless the file already ends in one with its line
        // end. The key is written even when there are no values to add.
        if (!TrimRight(TrimLeft(TextOf(text, lastLine))).empty() || lastLine.next == lastLine.end) out += kLineEnd;
        out += Key(fullKey) + added + kLineEnd;
    }
    return out;
}

}  // namespace setup::posix
