#include "platform/posix/registry/RegFileParse.h"

#include "base/Cp1252.h"
#include "base/TextCase.h"

namespace setup::posix {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

// Lines end in CR LF, LF or CR alone.
std::vector<RegLine> SplitLines(const std::string& text) {
    std::vector<RegLine> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        RegLine line;
        line.begin = pos;
        const size_t lineEnd = text.find_first_of("\r\n", pos);
        if (lineEnd == std::string::npos) {
            line.end = line.next = text.size();
        } else {
            line.end = lineEnd;
            line.next = lineEnd + (text.compare(lineEnd, 2, "\r\n") == 0 ? 2 : 1);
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
    size_t pos = 1;
    if (line[0] != '@') {
        for (;;) {
            if (pos >= line.size()) return false;
            const char c = line[pos++];
            if (c == '"') break;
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
    if (digits == 0 || digits > maxDigits) return false;
    s.remove_prefix(digits);
    return true;
}

enum class Data { kBroken, kComplete, kContinued };

// Bytes as regedit writes them: "01,02,ab", empty only on the value's own line, and ending
// in ",\" when the list goes on on the next line.
Data ParseHexList(std::string_view s, bool mayBeEmpty) {
    s = TrimLeft(s);
    if (s.empty()) return mayBeEmpty ? Data::kComplete : Data::kBroken;
    for (;;) {
        if (!TakeHexNumber(s, 2)) return Data::kBroken;
        s = TrimLeft(s);
        if (s.empty()) return Data::kComplete;
        if (s[0] != ',') return Data::kBroken;
        s = TrimLeft(s.substr(1));
        if (s == "\\") return Data::kContinued;
    }
}

// The data of a value entry that is not a string: dword:xxxxxxxx, hex:.., hex(type):..,
// or - (delete).
Data ParseOtherData(std::string_view data) {
    if (data == "-") return Data::kComplete;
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

// The index of the line that holds the byte at offset, searching from line from on.
size_t LineAt(const std::vector<RegLine>& lines, size_t from, size_t offset) {
    while (from + 1 < lines.size() && lines[from].next <= offset) ++from;
    return from;
}

// A string's data from its opening quote at offset open: it ends at the next quote that no
// backslash escapes, on this line or, over raw line breaks, a later one, where nothing but
// blanks may follow it. The index of that last line; nothing when the string is broken.
std::optional<size_t> StringEnd(const std::string& text, const std::vector<RegLine>& lines, size_t line,
                                size_t open) {
    size_t pos = open + 1;
    while (pos < text.size() && text[pos] != '"') pos += text[pos] == '\\' ? 2 : 1;
    if (pos >= text.size()) return std::nullopt;
    const size_t last = LineAt(lines, line, pos);
    if (!TrimRight(std::string_view(text).substr(pos + 1, lines[last].end - pos - 1)).empty()) return std::nullopt;
    return last;
}

// The number (from 1) of the line holding the first NUL byte; 0 when there is none.
size_t LineOfFirstNul(const std::string& text, const std::vector<RegLine>& lines) {
    const size_t nul = text.find('\0');
    return nul == std::string::npos ? 0 : LineAt(lines, 0, nul) + 1;
}

}  // namespace

std::optional<RegFileStructure> ParseRegFile(const std::string& text, size_t& badLine) {
    RegFileStructure file;
    file.lines = SplitLines(text);
    badLine = LineOfFirstNul(text, file.lines);
    if (badLine) return std::nullopt;
    badLine = 1;
    if (file.lines.empty()) return std::nullopt;
    const RegLine& headerLine = file.lines[0];
    const std::string_view header = TrimRight(LineText(text, headerLine));
    if (header != "REGEDIT4" && header != "Windows Registry Editor Version 5.00") return std::nullopt;
    file.lineEnd = headerLine.next > headerLine.end ? text.substr(headerLine.end, headerLine.next - headerLine.end)
                                                    : std::string("\r\n");

    for (size_t i = 1; i < file.lines.size(); ++i) {
        badLine = i + 1;
        const std::string_view line = TrimRight(TrimLeft(LineText(text, file.lines[i])));
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            const size_t close = line.find_last_of(']');
            if (close != line.size() - 1 || close < 2) return std::nullopt;
            RegSection section;
            section.keyLine = i;
            section.deletion = line[1] == '-';
            section.name = std::string(line.substr(section.deletion ? 2 : 1, close - (section.deletion ? 2 : 1)));
            if (section.name.empty()) return std::nullopt;
            file.sections.push_back(std::move(section));
            continue;
        }
        if ((line[0] != '"' && line[0] != '@') || file.sections.empty()) return std::nullopt;
        RegEntry entry;
        std::string_view data;
        if (!ParseValueName(line, entry.name, data)) return std::nullopt;
        entry.first = entry.last = i;
        if (data.starts_with('"')) {
            const auto last = StringEnd(text, file.lines, i, static_cast<size_t>(data.data() - text.data()));
            if (!last) return std::nullopt;
            entry.last = *last;
        } else {
            // Hex data goes on while a line ends in ",\". A list that promises more and then
            // meets the end of the file or anything but more bytes was cut off; the entry's
            // line that promised more is the one reported.
            for (Data state = ParseOtherData(data); state != Data::kComplete;) {
                if (state == Data::kBroken || entry.last + 1 == file.lines.size()) return std::nullopt;
                state = ParseHexList(TrimRight(LineText(text, file.lines[entry.last + 1])), false);
                if (state == Data::kBroken) return std::nullopt;
                ++entry.last;
                badLine = entry.last + 1;
            }
        }
        i = entry.last;
        file.sections.back().entries.push_back(std::move(entry));
    }
    badLine = 0;
    return file;
}

}  // namespace setup::posix
