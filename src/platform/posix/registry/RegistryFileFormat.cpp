#include "platform/posix/registry/RegistryFileFormat.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string_view>
#include <unordered_map>

#include "base/Cp1252.h"
#include "base/PathText.h"
#include "base/TextCase.h"
#include "base/Utf8Text.h"

namespace setup::posix {

namespace {

void AppendUtf16Le(std::string& out, uint32_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
}

// Calls each(code point) for the text's characters in turn, the three-byte forms of the
// UTF-16 surrogates counted as characters; each byte of a piece that is not UTF-8 (by the
// rule of Utf8Text.h) stands for the code point of its value. Stops when each returns false;
// returns whether it went through.
template <typename Each>
bool ForEachCodePoint(std::string_view text, Each each) {
    for (size_t i = 0; i < text.size();) {
        const Utf8Piece piece = NextUtf8(text, i, Utf8Form::kWithSurrogates);
        if (!piece.bad) {
            if (!each(piece.codePoint)) return false;
        } else {
            for (size_t k = i; k < i + piece.length; ++k)
                if (!each(static_cast<uint32_t>(static_cast<unsigned char>(text[k])))) return false;
        }
        i += piece.length;
    }
    return true;
}

}  // namespace

std::optional<RegFileText> DecodeRegFile(const std::string& bytes) {
    const std::string_view all(bytes);
    if (all.starts_with(kUtf8ByteOrderMark))
        return RegFileText{RegFileEncoding::kUtf8, bytes.substr(kUtf8ByteOrderMark.size())};
    if (!all.starts_with(kUtf16LeByteOrderMark)) return RegFileText{RegFileEncoding::kAnsi, bytes};
    const std::string_view units = all.substr(kUtf16LeByteOrderMark.size());
    if (units.size() % 2 != 0) return std::nullopt;
    RegFileText file{RegFileEncoding::kUtf16Le, {}};
    file.text.reserve(units.size());
    const auto unitAt = [&](size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(units[i])) |
               static_cast<uint32_t>(static_cast<unsigned char>(units[i + 1])) << 8;
    };
    for (size_t i = 0; i < units.size(); i += 2) {
        uint32_t c = unitAt(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < units.size()) {
            const uint32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(file.text, c);
    }
    // A text that ends in the first half of a pair, or a pair written as two three-byte
    // forms, would not come back as the same bytes: refused as a whole.
    if (EncodeRegFile(file.encoding, file.text) != bytes) return std::nullopt;
    return file;
}

std::string EncodeRegFile(RegFileEncoding encoding, std::string_view text) {
    switch (encoding) {
        case RegFileEncoding::kAnsi: return std::string(text);
        case RegFileEncoding::kUtf8: return std::string(kUtf8ByteOrderMark) + std::string(text);
        case RegFileEncoding::kUtf16Le: break;
    }
    std::string out(kUtf16LeByteOrderMark);
    out.reserve(2 + 2 * text.size());
    ForEachCodePoint(text, [&](uint32_t c) {
        if (c >= 0x10000) {
            AppendUtf16Le(out, 0xD800 + ((c - 0x10000) >> 10));
            AppendUtf16Le(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            AppendUtf16Le(out, c);
        }
        return true;
    });
    return out;
}

std::string Cp1252AsRegFileText(RegFileEncoding encoding, std::string_view text) {
    if (encoding == RegFileEncoding::kAnsi) return std::string(text);
    std::string out;
    AppendCp1252AsUtf8(out, text);
    return out;
}

bool RegFileTextAsCp1252(RegFileEncoding encoding, std::string_view text, std::string& out) {
    out.clear();
    if (encoding == RegFileEncoding::kAnsi) {
        out.assign(text);
        return true;
    }
    // Each character on its own, and a character the code page lacks names nothing this
    // program writes.
    return ForEachCodePoint(text, [&](uint32_t c) {
        const int byte = UnicodeToCp1252(c);
        if (byte < 0) return false;
        out.push_back(static_cast<char>(byte));
        return true;
    });
}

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

namespace {

constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegSzType = 1;
constexpr uint32_t kRegDwordType = 4;

void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        if (c == '\\' || c == '"') out.push_back('\\');
        out.push_back(c);
    }
}

bool IsPlainString(const std::string& data) {
    if (data.empty() || data.back() != '\0') return false;
    for (size_t i = 0; i + 1 < data.size(); ++i) {
        if (data[i] == '\0' || data[i] == '\r' || data[i] == '\n') return false;
    }
    return true;
}

// The folded form of a name from the file; nothing when it has a character that no name
// this program writes can have.
std::optional<std::string> FoldedFileName(RegFileEncoding encoding, std::string_view name) {
    std::string cp1252;
    if (!RegFileTextAsCp1252(encoding, name, cp1252)) return std::nullopt;
    return Folded(cp1252);
}

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// The keys with their values, of one key given twice (in any case) the values together.
std::vector<RegKeyValues> Coalesced(const std::vector<RegKeyValues>& keys) {
    std::vector<RegKeyValues> result;
    std::unordered_map<std::string, size_t> index;
    for (const RegKeyValues& key : keys) {
        const auto [at, added] = index.emplace(Folded(key.fullKey), result.size());
        if (added) result.push_back(RegKeyValues{key.fullKey, {}});
        auto& values = result[at->second].values;
        values.insert(values.end(), key.values.begin(), key.values.end());
    }
    return result;
}

// The values of a key that count: of one name given twice, the later.
std::vector<const RegValue*> CountingValues(const std::vector<RegValue>& values) {
    std::vector<const RegValue*> result;
    for (size_t v = 0; v < values.size(); ++v) {
        bool laterTwin = false;
        for (size_t w = v + 1; w < values.size() && !laterTwin; ++w) {
            laterTwin = EqualsNoCase(values[w].name, values[v].name);
        }
        if (!laterTwin) result.push_back(&values[v]);
    }
    return result;
}

class Merger {
public:
    Merger(const RegFileText& file, const RegFileStructure& structure) : m_file(file), m_structure(structure) {
        const auto& sections = m_structure.sections;
        for (size_t s = 0; s < sections.size(); ++s) {
            const auto folded = FoldedFileName(m_file.encoding, sections[s].name);
            if (!folded) continue;
            if (sections[s].deletion) {
                m_lastDeletion[*folded] = sections[s].keyLine;
            } else {
                m_sectionsOf[*folded].push_back(s);
            }
        }
    }

    void Add(const RegKeyValues& key) {
        const std::string foldedKey = Folded(key.fullKey);
        const std::vector<size_t> live = LiveSections(foldedKey);
        std::string added;
        for (const RegValue* value : CountingValues(key.values)) {
            const RegEntry* existing = LastEntry(live, Folded(value->name));
            std::string entry = Text(FormatRegValue(*value, m_structure.lineEnd));
            if (existing) {
                m_replacements[existing->first] = Replacement{existing->last, std::move(entry)};
            } else {
                added += entry;
            }
        }
        // A key without values is made too, as creating it makes it.
        if (live.empty()) {
            m_appended += Text("[" + key.fullKey + "]") + m_structure.lineEnd + added + m_structure.lineEnd;
            return;
        }
        if (added.empty()) return;
        const RegSection& last = m_structure.sections[live.back()];
        m_insertions[last.entries.empty() ? last.keyLine : last.entries.back().last] += added;
    }

    std::string Result() const {
        const std::string& text = m_file.text;
        const std::string& lineEnd = m_structure.lineEnd;
        const auto& lines = m_structure.lines;
        std::string out;
        out.reserve(text.size() + m_appended.size() + 1024);
        for (size_t i = 0; i < lines.size(); ++i) {
            size_t last = i;
            const auto replaced = m_replacements.find(i);
            if (replaced != m_replacements.end()) {
                out += replaced->second.text;
                last = replaced->second.last;
            } else {
                out.append(text, lines[i].begin, lines[i].next - lines[i].begin);
            }
            if (const auto inserted = m_insertions.find(last); inserted != m_insertions.end()) {
                if (replaced == m_replacements.end() && lines[last].next == lines[last].end) out += lineEnd;
                out += inserted->second;
            }
            i = last;
        }
        if (!m_appended.empty()) {
            if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += lineEnd;
            const RegLine& lastLine = lines.back();
            if (!IsBlankLine(LineText(text, lastLine)) || lastLine.next == lastLine.end) out += lineEnd;
            out += m_appended;
        }
        return EncodeRegFile(m_file.encoding, out);
    }

private:
    struct Replacement {
        size_t last = 0;
        std::string text;
    };

    // The sections of the key that an import keeps: those after the last deletion of the
    // key or of one of its parents.
    std::vector<size_t> LiveSections(const std::string& foldedKey) const {
        std::optional<size_t> deletedAt;
        for (size_t end = 0; end != std::string::npos;) {
            end = foldedKey.find('\\', end + 1);
            const auto found = m_lastDeletion.find(foldedKey.substr(0, end));
            if (found != m_lastDeletion.end() && (!deletedAt || found->second > *deletedAt)) deletedAt = found->second;
        }
        std::vector<size_t> live;
        const auto sections = m_sectionsOf.find(foldedKey);
        if (sections == m_sectionsOf.end()) return live;
        for (const size_t s : sections->second) {
            if (!deletedAt || m_structure.sections[s].keyLine > *deletedAt) live.push_back(s);
        }
        return live;
    }

    // Of the entries of that name in these sections, the last: the one an import keeps.
    const RegEntry* LastEntry(const std::vector<size_t>& sections, const std::string& foldedName) const {
        const RegEntry* found = nullptr;
        for (const size_t s : sections) {
            for (const RegEntry& entry : m_structure.sections[s].entries) {
                if (FoldedFileName(m_file.encoding, entry.name) == foldedName) found = &entry;
            }
        }
        return found;
    }

    std::string Text(std::string_view cp1252) const { return Cp1252AsRegFileText(m_file.encoding, cp1252); }

    const RegFileText& m_file;
    const RegFileStructure& m_structure;
    std::unordered_map<std::string, std::vector<size_t>> m_sectionsOf;  // folded key -> its sections
    std::unordered_map<std::string, size_t> m_lastDeletion;            // folded key -> line of its last deletion
    std::map<size_t, Replacement> m_replacements;                      // by an entry's first line
    std::map<size_t, std::string> m_insertions;                        // after a line
    std::string m_appended;                                            // new sections at the end
};

}  // namespace

std::string FormatRegValue(const RegValue& value, const std::string& lineEnd) {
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
        return out + lineEnd;
    }
    if (value.type == kRegDwordType && value.data.size() == 4) {
        uint32_t number = 0;
        for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<unsigned char>(value.data[i]);
        char text[32];
        std::snprintf(text, sizeof text, "dword:%08x", number);
        return out + text + lineEnd;
    }
    char prefix[32];
    if (value.type == kRegBinary) std::snprintf(prefix, sizeof prefix, "hex:");
    else std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
    std::string line = out + prefix;
    out.clear();
    for (size_t i = 0; i < value.data.size(); ++i) {
        char piece[4];
        const bool last = i + 1 == value.data.size();
        std::snprintf(piece, sizeof piece, last ? "%02x" : "%02x,", static_cast<unsigned char>(value.data[i]));
        // Lines stay within 80 columns, continued by a backslash after a comma.
        if (line.size() + 3 + 1 > 80 && line.back() == ',') {
            out += line + "\\" + lineEnd;
            line = "  ";
        }
        line += piece;
    }
    return out + line + lineEnd;
}

std::string EmptyRegFile() { return "REGEDIT4\r\n\r\n"; }

size_t RegFileBadLine(const std::string& bytes) {
    const auto file = DecodeRegFile(bytes);
    if (!file) return 1;
    size_t badLine = 0;
    ParseRegFile(file->text, badLine);
    return badLine;
}

bool IsRegFile(const std::string& bytes) { return RegFileBadLine(bytes) == 0; }

std::optional<std::string> MergeRegValues(const std::string& bytes, const std::vector<RegKeyValues>& keys) {
    const auto file = DecodeRegFile(bytes);
    if (!file) return std::nullopt;
    size_t badLine = 0;
    const auto structure = ParseRegFile(file->text, badLine);
    if (!structure) return std::nullopt;
    Merger merger(*file, *structure);
    for (const RegKeyValues& key : Coalesced(keys)) merger.Add(key);
    return merger.Result();
}

std::optional<std::string> MergeRegValues(const std::string& bytes, const std::string& fullKey,
                                          const std::vector<RegValue>& values) {
    return MergeRegValues(bytes, std::vector<RegKeyValues>{{fullKey, values}});
}

}  // namespace setup::posix
