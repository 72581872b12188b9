#include "platform/newt/TerminalText.h"

#include <langinfo.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "base/ControlCharacters.h"
#include "base/Cp1252.h"

namespace setup::newtui {

namespace {

// Plain-ASCII spellings of the Windows-1252 upper half, 0x80 to 0xFF.
constexpr std::array<const char*, 128> kAsciiSpelling{
    "EUR", "?", ",", "f", "\"", "...", "+", "+", "^", "%o", "S", "<", "OE", "?", "Z", "?",       // 0x80
    "?", "'", "'", "\"", "\"", "*", "-", "-", "~", "TM", "s", ">", "oe", "?", "z", "Y",          // 0x90
    " ", "!", "c", "L", "o", "Y", "|", "S", "\"", "(C)", "a", "<<", "-", "-", "(R)", "-",        // 0xA0
    "o", "+-", "2", "3", "'", "u", "P", ".", ",", "1", "o", ">>", "1/4", "1/2", "3/4", "?",      // 0xB0
    "A", "A", "A", "A", "Ae", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",            // 0xC0
    "D", "N", "O", "O", "O", "O", "Oe", "x", "O", "U", "U", "U", "Ue", "Y", "Th", "ss",          // 0xD0
    "a", "a", "a", "a", "ae", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",            // 0xE0
    "d", "n", "o", "o", "o", "o", "oe", ":", "o", "u", "u", "u", "ue", "y", "th", "y",           // 0xF0
};

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

TerminalCharset CharsetFromCodeset(const std::string& codeset) {
    const std::string name = Upper(codeset);
    if (name == "UTF-8" || name == "UTF8") return TerminalCharset::Utf8;
    if (name == "ISO-8859-1" || name == "ISO8859-1" || name == "ISO-8859-15" || name == "ISO8859-15")
        return TerminalCharset::Latin1;
    if (name == "CP1252" || name == "WINDOWS-1252") return TerminalCharset::Cp1252;
    return TerminalCharset::Ascii;
}

TerminalCharset DetectTerminalCharset() {
    const char* codeset = nl_langinfo(CODESET);
    return CharsetFromCodeset(codeset ? codeset : "");
}

std::string TerminalText::Fold(const std::string& cp1252) const {
    std::string out;
    out.reserve(cp1252.size());
    for (const char ch : cp1252) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n' || c == '\r' || c == '\t') {
            out += ch;  // line breaks and tabs are laid out by the line splitter
        } else if (IsControlCharacter(ch)) {
            out += ' ';
        } else if (c < 0x80) {
            out += ch;
        } else if (m_charset == TerminalCharset::Utf8 || m_charset == TerminalCharset::Cp1252 ||
                   (m_charset == TerminalCharset::Latin1 && c >= 0xA0)) {
            out += ch;
        } else {
            out += kAsciiSpelling[c - 0x80];
        }
    }
    return out;
}

std::string TerminalText::Encode(const std::string& folded) const {
    return m_charset == TerminalCharset::Utf8 ? Cp1252ToUtf8(folded) : folded;
}

std::string TerminalText::FromTerminal(const std::string& text) const {
    return m_charset == TerminalCharset::Utf8 ? Utf8ToCp1252(text) : text;
}

}  // namespace setup::newtui
