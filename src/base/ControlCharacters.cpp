/*
 * One byte test decides what counts as a control character, and blanking replaces byte for byte,
 * so a text keeps its length and columns.
 */
#include "base/ControlCharacters.h"

namespace setup {

bool IsControlCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

std::string BlankControlCharacters(const std::string& text, bool keepTabs) {
    std::string shown = text;
    for (char& c : shown)
        if (IsControlCharacter(c) && !(keepTabs && c == '\t')) c = ' ';
    return shown;
}

}  // namespace setup
