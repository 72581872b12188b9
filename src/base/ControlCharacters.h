#pragma once
// Which bytes of Windows-1252 text act on a terminal instead of showing: one rule for the
// log, the terminal and every line the program prints.
#include <string>

namespace setup {

// The control characters of ASCII (0x00-0x1F, 0x7F) and the bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D), which become the C1 control characters of
// Unicode (0x90 starts a device control string, 0x9D an operating system command on some
// terminals).
bool IsControlCharacter(char c);

// text with every control character a blank; keepTabs leaves tabs, the column separator
// of a table, as they are.
std::string BlankControlCharacters(const std::string& text, bool keepTabs = false);

}  // namespace setup
