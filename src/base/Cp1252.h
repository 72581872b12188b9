#pragma once
// Windows-1252 text at the edge to the Linux world: the code page's characters, and
// conversion to and from UTF-8 (read and written by Utf8Text.h).
#include <cstdint>
#include <string>
#include <string_view>

namespace setup {

// The Unicode code point of a Windows-1252 byte. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 control characters of the same
// value, as Windows converts them, so every byte survives a round trip.
uint32_t Cp1252ToUnicode(unsigned char byte);

// The Windows-1252 byte of a code point; -1 when the code page has none.
int UnicodeToCp1252(uint32_t codePoint);

// Appends text converted to UTF-8.
void AppendCp1252AsUtf8(std::string& out, std::string_view text);

// Writes the UTF-8 form of one byte (at most three bytes) at out; returns where it ends.
char* WriteCp1252AsUtf8(char* out, unsigned char byte);

// Appends UTF-8 text converted to Windows-1252. A character the code page lacks becomes
// '?'. Bytes that are not UTF-8 (by the rule of Utf8Text.h) are taken as Windows-1252 bytes
// unchanged, so names written in a legacy 8-bit encoding stay readable. Returns false when
// any character had to be replaced by '?' (the result does not name the same thing).
bool AppendUtf8AsCp1252(std::string& out, std::string_view text);

// Whole strings to and from UTF-8 with the rules above: every Windows-1252 byte has a UTF-8
// form; from UTF-8, a character the code page lacks becomes '?', a byte that is not valid
// UTF-8 is kept as it is.
std::string Cp1252ToUtf8(const std::string& text);
std::string Utf8ToCp1252(const std::string& text);

}  // namespace setup
