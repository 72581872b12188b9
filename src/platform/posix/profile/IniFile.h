#pragma once
// An initialisation file read the way the Windows profile functions read it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup::posix {

struct IniKey {
    std::string name;
    std::optional<std::string> value;  // none for a line without '='
};

struct IniSection {
    std::string name;
    std::vector<IniKey> keys;  // in file order, duplicates kept
};

// The text of a file as Windows-1252: after a UTF-8 byte-order mark the UTF-8 text
// converted (a sequence that is not valid UTF-8 and a character the code page lacks each
// become '?'), after a UTF-16 mark (either byte order) the UTF-16 text converted likewise,
// else the bytes unchanged.
std::string DecodeIniText(std::string_view bytes);

// The sections of the text, in file order:
// - lines end at CR, LF or both, the last one possibly without; blank lines are skipped;
// - a line is trimmed of blanks (space, tab, CR, LF, VT, FF and Ctrl-Z) at both ends;
// - a line starting with '[' that holds a ']' opens a section, named by the trimmed text
//   up to the last ']'; what follows that ']' is ignored; "[" without a ']' is a key line;
// - any other line is a key of the current section: the trimmed text before the first
//   '=' is its name, the text after it with leading blanks removed its value; a line
//   without '=' is a key without a value. Comment lines (";...") are keys that no real
//   key name matches, so they never answer a look-up;
// - lines before the first section belong to no section;
// - a NUL byte ends the name or value it stands in.
std::vector<IniSection> ParseIni(std::string_view text);

// Whether c is a blank the profile functions trim.
bool IsIniBlank(char c);

// Equality of section and key names: ASCII letters without regard to case, every other
// byte as it is.
bool IniNamesEqual(std::string_view a, std::string_view b);

}  // namespace setup::posix
