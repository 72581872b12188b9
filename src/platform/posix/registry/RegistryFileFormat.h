#pragma once
// The registry export format as regedit writes it, in three parts: the file's bytes and the
// text they hold (REGEDIT4 or version 5.00; regedit writes either 8-bit text in the
// system's code page, Windows-1252, or UTF-16LE after a byte-order mark; files edited
// elsewhere may carry a UTF-8 byte-order mark); the structure of that text (its lines, key
// sections and value entries, found just far enough to merge values into the file while
// keeping everything else byte for byte); and telling whether a file is one, and merging
// values into it in the file's own encoding, header and line ends.
//
// The text of a Unicode file is held in UTF-8 (unpaired UTF-16 surrogates in the
// three-byte form UTF-8 would give them), so every file comes back byte for byte from its
// text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup::posix {

// The bytes and their text.

enum class RegFileEncoding {
    kAnsi,     // 8-bit, no byte-order mark: the text is the bytes
    kUtf8,     // EF BB BF, then UTF-8: the text is the bytes after the mark
    kUtf16Le,  // FF FE, then UTF-16LE: the text is their UTF-8 form
};

struct RegFileText {
    RegFileEncoding encoding = RegFileEncoding::kAnsi;
    std::string text;
};

// The text of a file; nothing when its bytes do not come back from it unchanged (an odd
// number of bytes in a UTF-16 file), so that such a file is never rewritten.
std::optional<RegFileText> DecodeRegFile(const std::string& bytes);

// The bytes of a file holding text in encoding, with its byte-order mark.
std::string EncodeRegFile(RegFileEncoding encoding, std::string_view text);

// Text in Windows-1252 as the text of a file in encoding.
std::string Cp1252AsRegFileText(RegFileEncoding encoding, std::string_view text);

// Text of a file in encoding as Windows-1252; false when a character has no byte there,
// so that the text cannot name anything this program writes.
bool RegFileTextAsCp1252(RegFileEncoding encoding, std::string_view text, std::string& out);

// The structure of the text.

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

// Values, and merging them into a file.

struct RegValue {
    std::string name;  // empty: the key's default value ("@")
    uint32_t type = 0;
    std::string data;  // the bytes as stored
};

// A key and the values to set in it; names and strings in Windows-1252.
struct RegKeyValues {
    std::string fullKey;  // "HKEY_LOCAL_MACHINE\..."
    std::vector<RegValue> values;
};

// The value as one entry of a file, ending in lineEnd: "name"="text" for a string that
// ends in its NUL and holds no other NUL and no line break, dword:xxxxxxxx for a 4-byte
// REG_DWORD, else hex(type):.. (hex: for REG_BINARY), wrapped as regedit does. Names and
// text stay in Windows-1252.
std::string FormatRegValue(const RegValue& value, const std::string& lineEnd = "\r\n");

// The bytes of a new file holding nothing: REGEDIT4, Windows-1252, CR LF.
std::string EmptyRegFile();

// 0 when the file's bytes are a registry file this code can change safely (see
// ParseRegFile; a UTF-16 file must also hold whole characters); else the number, from 1,
// of the first line that breaks the format.
size_t RegFileBadLine(const std::string& bytes);
bool IsRegFile(const std::string& bytes);

// The file with the values set in each key (keys and names compared without regard to
// case; of one key or name given twice, the later values count). Where an import would
// take it: a value whose name has an entry in a section of the key that no later "[-key]"
// line of the key or of a parent deletes replaces the last such entry (a deletion "name"=-
// too); any other value is added after the last entry of the key's last such section; a
// key without such a section gets a new one at the end of the file. Every other byte stays
// as it was, new lines take the file's line ends and new text its encoding. Nothing when
// the bytes are not a registry file.
std::optional<std::string> MergeRegValues(const std::string& bytes, const std::vector<RegKeyValues>& keys);
std::optional<std::string> MergeRegValues(const std::string& bytes, const std::string& fullKey,
                                          const std::vector<RegValue>& values);

}  // namespace setup::posix
