#pragma once
// The registry export format as regedit writes it (REGEDIT4 or version 5.00, 8-bit or
// Unicode, any line ends; see RegFileText.h and RegFileParse.h): telling whether a file is
// one, and merging values into it while keeping everything else byte for byte, in the
// file's own encoding, header and line ends.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace setup::posix {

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
