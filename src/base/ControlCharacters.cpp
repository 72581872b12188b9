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

std::string OneLine(const std::string& text) {
    std::string line;
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
    for (size_t i = 0; i < end; ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < end && text[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r')
            line += " / ";
        else if (IsControlCharacter(c))
            line += ' ';
        else
            line += c;
    }
    return line;
}

}  // namespace setup
