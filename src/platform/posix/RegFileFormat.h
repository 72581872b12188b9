#pragma once
// The registry export format (REGEDIT4): reading a file just far enough to find its keys and
// value names, and merging values into it while keeping everything else byte for byte.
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

// The value as one entry of the file, with CR LF line ends: "name"="text" for a string
// that ends in its NUL and holds no other NUL and no line break, dword:xxxxxxxx for a
// 4-byte REG_DWORD, else hex(type):.. (hex: for REG_BINARY), wrapped as regedit does.
std::string FormatRegValue(const RegValue& value);

// The contents of a new file holding nothing.
std::string EmptyRegFile();

// Whether text is a registry file this code can change safely: the header line
// "REGEDIT4" or "Windows Registry Editor Version 5.00", then only blank lines, comments
// (";" or "#"), key lines ("[name]") and, below a key, value entries whose data is
// complete: "text", dword:xxxxxxxx, hex:.. or hex(type):.. (continued on the next line
// after ",\", up to the last byte), or - (delete). No NUL byte anywhere. A file broken
// anywhere is refused as a whole, so that nothing is ever merged into a half of it.
bool IsRegFile(const std::string& text);

// 0 when text is a registry file (see IsRegFile); else the number, from 1, of the first
// line that breaks the format (of hex data that was cut off, the line that promised more).
size_t RegFileBadLine(const std::string& text);

// The file with the values set in key fullKey ("HKEY_LOCAL_MACHINE\..."): a value whose
// name exists (keys and names compared without regard to case; of several entries the
// last, which is the one an import keeps) is replaced where it stands, a new one is added
// after the last entry of the key's last section, a missing key is appended at the end.
// Every other byte stays as it was. Nothing when text is not a registry file.
std::optional<std::string> MergeRegValues(const std::string& text, const std::string& fullKey,
                                          const std::vector<RegValue>& values);

}  // namespace setup::posix
