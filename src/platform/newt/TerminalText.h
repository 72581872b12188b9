#pragma once
// Text between the program (Windows-1252) and the terminal (the locale's character set).
#include <string>

namespace setup::newtui {

enum class TerminalCharset {
    Utf8,    // every Windows-1252 character has a UTF-8 form
    Latin1,  // ISO-8859-1/-15: the printable upper half matches, 0x80-0x9F does not
    Cp1252,  // the terminal speaks Windows-1252 itself
    Ascii,   // anything else: German letters are spelt out (ä as ae)
};

// The character set of the current locale (call setlocale first).
TerminalCharset DetectTerminalCharset();
TerminalCharset CharsetFromCodeset(const std::string& codeset);

class TerminalText {
public:
    explicit TerminalText(TerminalCharset charset) : m_charset(charset) {}

    TerminalCharset Charset() const { return m_charset; }
    // The text reduced to characters the terminal can show, still one byte per column, so
    // that it can be measured and wrapped by byte count. Control characters other than
    // line breaks and tabs become blanks.
    std::string Fold(const std::string& cp1252) const;
    // Folded text as terminal bytes.
    std::string Encode(const std::string& folded) const;
    // Fold and Encode in one.
    std::string ToTerminal(const std::string& cp1252) const { return Encode(Fold(cp1252)); }
    // Typed terminal text as Windows-1252.
    std::string FromTerminal(const std::string& text) const;

private:
    TerminalCharset m_charset;
};

}  // namespace setup::newtui
