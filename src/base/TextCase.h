#pragma once
// Letter case of Windows-1252 text, as Windows compares section, switch and stock names.
#include <cstdint>
#include <string>
#include <string_view>

namespace setup {

// The upper-case form of a Windows-1252 letter (a-z, à-þ without ÷, š, œ, ž, ÿ); any other
// byte unchanged.
char UpperCase(char c);

// The text in upper case, letter by letter (file, folder, registry and stock names are
// compared and looked up in this form).
std::string Folded(std::string_view text);

// FNV-1a (64 bits) of the text's folded form, made without a copy of the text: the same
// for every spelling of a name. Record file names are made from it, so it never changes.
uint64_t FoldedHash(std::string_view text);

// Equality without regard to letter case.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace setup
