#pragma once
// Letter case of Windows-1252 text, as Windows compares section, switch and stock names.
#include <string>
#include <string_view>

namespace setup {

// The upper-case form of a Windows-1252 letter (a-z, à-þ without ÷, š, œ, ž, ÿ); any other
// byte unchanged.
char UpperCase(char c);

// The text in upper case, letter by letter (file, folder, registry and stock names are
// compared and looked up in this form).
std::string Folded(std::string_view text);

// Equality without regard to letter case.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace setup
