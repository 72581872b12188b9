#pragma once
// The one reader of initialisation-file text (Windows-1252, after the file's own decoding),
// read the way the Windows profile functions read it: the catalogue and every profile the
// program reads on Linux, and the answer file on both systems.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

struct IniKey {
    std::string name;
    std::optional<std::string> value;  // none for a line without '='
};

struct IniSection {
    std::string name;
    std::vector<IniKey> keys;  // in file order, duplicates kept
};

struct IniText {
    std::vector<IniKey> beforeSections;  // lines before the first section: no profile reads them
    std::vector<IniSection> sections;    // in file order
};

// The lines of the text:
// - lines end at CR, LF or both, the last one possibly without; blank lines are skipped;
// - a line is trimmed of blanks (space, tab, CR, LF, VT, FF and Ctrl-Z) at both ends;
// - a line starting with '[' that holds a ']' opens a section, named by the trimmed text
//   up to the last ']'; what follows that ']' is ignored; "[" without a ']' is a key line;
// - any other line is a key of the current section: the trimmed text before the first
//   '=' is its name, the text after it with leading blanks removed its value; a line
//   without '=' is a key without a value. Comment lines (";...") are keys that no real
//   key name matches, so they never answer a look-up;
// - a NUL byte ends the name or value it stands in.
IniText ParseIni(std::string_view text);

// Whether c is a blank the profile functions trim.
bool IsIniBlank(char c);

// Equality of section and key names: ASCII letters without regard to case, every other
// byte as it is.
bool IniNamesEqual(std::string_view a, std::string_view b);

// The form under which IniNamesEqual names meet: ASCII letters in lower case.
std::string IniFoldedName(std::string_view name);

}  // namespace setup
