/*
 * Merges registry values into the text of an export file and formats single values as entries.
 * MergeRegValues decodes the bytes, parses the lines and sections, lets a Merger collect one set
 * of edits per key, and encodes the result once. Edits are recorded by line index and applied in a
 * single pass over the original lines, so indexes from the parser stay valid throughout. Names are
 * compared in folded Windows-1252, while new text is converted to the file's encoding before it is
 * stored.
 */
#include "platform/posix/registry/RegFileFormat.h"

#include <cstdio>
#include <map>
#include <string_view>
#include <unordered_map>

#include "base/PathText.h"
#include "base/Cp1252.h"
#include "base/TextCase.h"
#include "platform/posix/registry/RegFileParse.h"
#include "platform/posix/registry/RegFileText.h"

namespace setup::posix {
namespace {

constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegSzType = 1;
constexpr uint32_t kRegDwordType = 4;

// Escapes the two characters that the parser's ParseValueName unescapes, so C:\a is written as
// C:\\a and reads back the same.
void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        if (c == '\\' || c == '"') out.push_back('\\');
        out.push_back(c);
    }
}

// The last byte must be the NUL and is left out of the loop. A lone NUL passes and is written as
// ""; empty data fails and becomes hex(1): with no bytes.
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
        // emplace leaves an existing index alone, so the first spelling and position of a key
        // stay. Without this joining, two items for a key absent from the file would each append a
        // section of their own.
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
        // Of "a", "b", "A" the result is "b", "A": the survivor keeps the later place. The
        // pointers lead into the caller's vector, which must outlive them.
        bool laterTwin = false;
        for (size_t w = v + 1; w < values.size() && !laterTwin; ++w) {
            laterTwin = EqualsNoCase(values[w].name, values[v].name);
        }
        if (!laterTwin) result.push_back(&values[v]);
    }
    return result;
}

// Collects the edits of all keys, then writes the file once. Add must get each key once, as
// Coalesced provides, because it looks at the parsed file and not at edits already recorded.
class Merger {
public:
    Merger(const RegFileText& file, const RegFileStructure& structure) : m_file(file), m_structure(structure) {
        const auto& sections = m_structure.sections;
        for (size_t s = 0; s < sections.size(); ++s) {
            const auto folded = FoldedFileName(m_file.encoding, sections[s].name);
            // A name that Windows-1252 cannot express matches no key to be merged; its section is
            // just copied through.
            if (!folded) continue;
            if (sections[s].deletion) {
                // Sections come in file order, so overwriting leaves the line of the last
                // deletion.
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
                // The new entry takes the place of all lines of the old one, including continued
                // hex lines.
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
        // Every value replaced an existing entry, or there were none: the section needs no new
        // lines.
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
                // Copies the line with its own line end, which may differ from the header's.
                out.append(text, lines[i].begin, lines[i].next - lines[i].begin);
            }
            // Looked up by the last line of a replaced entry, since insertions are stored under an
            // entry's last line and the lines between are skipped.
            if (const auto inserted = m_insertions.find(last); inserted != m_insertions.end()) {
                // A final line without a line end needs one before more text follows; a
                // replacement already ends in one.
                if (replaced == m_replacements.end() && lines[last].next == lines[last].end) out += lineEnd;
                out += inserted->second;
            }
            i = last;
        }
        if (!m_appended.empty()) {
            if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += lineEnd;
            const RegLine& lastLine = lines.back();
            // Puts a blank line before the new section. A file ending in "a"="1" without a line
            // end gets two line ends, one ending in an empty line with its line end gets none. The
            // parser refuses a text without lines, so back() is valid.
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
                // No early exit, so a later match overrides an earlier one. A name outside
                // Windows-1252 gives nullopt, which equals no string.
                if (FoldedFileName(m_file.encoding, entry.name) == foldedName) found = &entry;
            }
        }
        return found;
    }

    std::string Text(std::string_view cp1252) const { return Cp1252AsRegFileText(m_file.encoding, cp1252); }

    // Both are references: the decoded file and its structure must outlive the Merger.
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
        // The bytes are stored lowest first, so the loop runs from the top: 01 02 00 00 gives
        // dword:00000201. A REG_DWORD of another length falls through to hex(4):.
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
        // Just enough for two digits, a comma and the NUL.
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
    // Bytes that cannot be decoded have no lines to count, so the first is reported.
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
