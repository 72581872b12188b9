#pragma once
// Rules for the texts read from the catalogue.
#include <string_view>

namespace setup {

// True when name can serve as one directory name and one registry key name: not empty,
// not "." or "..", no separators, drive colons, wildcards, quotes, pipes or control
// characters, and not a reserved device name (CON, NUL, COM1, LPT1, ... with or without
// an extension).
bool IsPlainDirectoryName(std::string_view name);

}  // namespace setup
