#include <gtest/gtest.h>

#include "platform/newt/TerminalText.h"

#include "base/ControlCharacters.h"

namespace setup::newtui {
namespace {

TEST(TerminalText, CharsetOfTheLocale) {
    const struct {
        const char* codeset;
        TerminalCharset charset;
    } cases[] = {
        {"UTF-8", TerminalCharset::Utf8},           {"utf8", TerminalCharset::Utf8},
        {"ISO-8859-1", TerminalCharset::Latin1},    {"ISO-8859-15", TerminalCharset::Latin1},
        {"CP1252", TerminalCharset::Cp1252},        {"ANSI_X3.4-1968", TerminalCharset::Ascii},
        {"", TerminalCharset::Ascii},
    };
    for (const auto& c : cases) EXPECT_EQ(c.charset, CharsetFromCodeset(c.codeset)) << c.codeset;
}

TEST(TerminalText, GermanTextOnEveryKindOfTerminal) {
    // "Größe DORV® 5 €" in Windows-1252.
    const std::string text = "Gr\xF6\xDF" "e DORV\xAE 5 \x80";
    EXPECT_EQ("Gr\xC3\xB6\xC3\x9F" "e DORV\xC2\xAE 5 \xE2\x82\xAC", TerminalText(TerminalCharset::Utf8).ToTerminal(text));
    EXPECT_EQ(text, TerminalText(TerminalCharset::Cp1252).ToTerminal(text));
    EXPECT_EQ("Gr\xF6\xDF" "e DORV\xAE 5 EUR", TerminalText(TerminalCharset::Latin1).ToTerminal(text));
    EXPECT_EQ("Groesse DORV(R) 5 EUR", TerminalText(TerminalCharset::Ascii).ToTerminal(text));
}

TEST(TerminalText, FoldedTextIsOneByteACell) {
    // Control characters other than line ends and tabs would move the cursor.
    EXPECT_EQ("a b\r\n\tc", TerminalText(TerminalCharset::Utf8).Fold("a\x1B" "b\r\n\tc"));
    // Folding keeps Windows-1252 bytes for a UTF-8 terminal, so that a byte is a column.
    EXPECT_EQ("\xFC", TerminalText(TerminalCharset::Utf8).Fold("\xFC"));
}

// The terminal blanks exactly the bytes the log blanks (the one rule of ControlCharacters.h),
// on every kind of terminal; the log also turns line ends into " / ", the terminal lays
// them out, and both keep tabs apart from that rule's other bytes.
TEST(TerminalText, BlanksWhatTheLogBlanks) {
    for (TerminalCharset charset :
         {TerminalCharset::Utf8, TerminalCharset::Latin1, TerminalCharset::Cp1252, TerminalCharset::Ascii}) {
        const TerminalText terminal(charset);
        for (int byte = 1; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            if (c == '\n' || c == '\r' || c == '\t' || c == ' ') continue;
            const std::string one(1, c);
            const bool blankInLog = setup::OneLine("x" + one + "x") == "x x";
            EXPECT_EQ(setup::IsControlCharacter(c), blankInLog) << std::hex << byte;
            // (A no-break space is spelt as a blank where the terminal has none.)
            if (byte != 0xA0) {
                EXPECT_EQ(blankInLog, terminal.Fold(one) == " ") << std::hex << byte << " charset " << int(charset);
            }
        }
    }
}

TEST(TerminalText, TypedTextBackToWindows1252) {
    EXPECT_EQ("\xDC" "bung", TerminalText(TerminalCharset::Utf8).FromTerminal("\xC3\x9C" "bung"));
    EXPECT_EQ("\xDC" "bung", TerminalText(TerminalCharset::Latin1).FromTerminal("\xDC" "bung"));
}

}  // namespace
}  // namespace setup::newtui
