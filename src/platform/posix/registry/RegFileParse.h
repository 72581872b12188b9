#pragma once
// The structure of a registry export file's text (see RegFileText.h for its bytes): its
// lines, its key sections, and the value entries in them, found just far enough to merge
// values into the file while keeping everything else byte for byte.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup::posix {

struct RegLine {
    size_t begin = 0;  // first byte of the text
    size_t end = 0;    // one past the text, before the line end
    size_t next = 0;   // first byte of the next line
};

struct RegEntry {
    size_t first = 0;  // line index of the entry's first and last line
    size_t last = 0;
    std::string name;  // empty: the default value ("@")
};

struct RegSection {
    size_t keyLine = 0;
    std::string name;       // between the brackets, without the "-" of a deletion
    bool deletion = false;  // "[-name]": the key and everything below it are deleted
    std::vector<RegEntry> entries;
};

struct RegFileStructure {
    std::vector<RegLine> lines;
    std::vector<RegSection> sections;
    std::string lineEnd;  // that of the header line: CR LF, LF or CR (CR LF when it has none)
};

// The structure of text, when it is a registry file this code can change safely: the
// header line "REGEDIT4" or "Windows Registry Editor Version 5.00", then only blank
// lines, comments (";" or "#"), key lines ("[name]", "[-name]") and, below a key, value
// entries whose data is complete: "text" (which may go on over raw line breaks),
// dword:xxxxxxxx, hex:.. or hex(type):.. (continued on the next line after ",\", up to
// the last byte), or - (delete). Lines end in CR LF, LF or CR. No NUL anywhere. A file
// broken anywhere is refused as a whole, so that nothing is ever merged into a half of it;
// badLine is then the number, from 1, of the first line that breaks the format (of data
// that was cut off, the line that promised more).
std::optional<RegFileStructure> ParseRegFile(const std::string& text, size_t& badLine);

// The text of a line without its line end.
inline std::string_view LineText(const std::string& text, const RegLine& line) {
    return std::string_view(text).substr(line.begin, line.end - line.begin);
}

}  // namespace setup::posix
