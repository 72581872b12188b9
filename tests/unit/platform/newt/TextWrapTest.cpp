/*
 * Checks the text functions that lay out messages and control labels: splitting into lines,
 * wrapping, padding to a column and reading ampersand mnemonics. Each is called on its own with
 * strings and returns its result, so the cases need no setup or order.
 */
#include <gtest/gtest.h>

#include "platform/newt/Mnemonic.h"
#include "platform/newt/TextWrap.h"

namespace setup::newtui {
namespace {

using Lines = std::vector<std::string>;

// "\r\n" counts as one line end, and a line end at the close of the text adds an empty line. Tabs
// fill up to the next multiple of eight, so after "ab" a tab becomes six blanks.
TEST(SplitLines, EveryLineEndAndTab) {
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {""}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\n", {"a", ""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\tx", {"        x"}},
        {"ab\tx", {"ab      x"}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.lines, SplitLines(c.text)) << c.text;
}

// "eins zwei" is nine characters long: it fits a width of 9 exactly and is broken at 8.
TEST(WrapText, BreaksAtBlanksLikeAStaticText) {
    const struct {
        std::string text;
        int width;
        Lines lines;
    } cases[] = {
        {"eins zwei drei", 9, {"eins zwei", "drei"}},
        {"eins zwei drei", 8, {"eins", "zwei", "drei"}},
        {"eins zwei drei", 14, {"eins zwei drei"}},
        {"eins   zwei", 6, {"eins", "zwei"}},              // blanks at a break vanish
        {"Verzeichnisname", 6, {"Verzei", "chnisn", "ame"}},  // a word wider than the line is cut
        {"ab \ncd", 10, {"ab ", "cd"}},                       // a line that fits keeps its blank
        {"a\n\nb", 5, {"a", "", "b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.lines, WrapText(c.text, c.width)) << c.text << " @" << c.width;
}

// Width 1 is the hardest case, as each longer word must be cut into single characters.
TEST(WrapText, NoLineIsWiderThanTheWidth) {
    const std::string text = "Klicken Sie auf \"Abbrechen\", um das Setup zu beenden. \nWählen Sie \"Weiter\", "
                             "um mit dem Setup fortzufahren.";
    for (int width = 1; width < 80; ++width)
        for (const std::string& line : WrapText(text, width)) EXPECT_LE(line.size(), static_cast<size_t>(width));
}

// The third argument sets the text flush right. Text that is too long loses its end in either
// case, so "abcdef" becomes "abc".
TEST(PadText, CutsOrFillsToTheWidth) {
    EXPECT_EQ("ab   ", PadText("ab", 5));
    EXPECT_EQ("   ab", PadText("ab", 5, true));
    EXPECT_EQ("abc", PadText("abcdef", 3, true));
    EXPECT_EQ("", PadText("abc", 0));
}

// A doubled ampersand shows one and marks no letter, and a single one at the end vanishes. In
// "&&&B" the first two give "&" and the third marks the B. The letter comes back in lower case, or
// as 0 if there is none.
TEST(Mnemonic, AmpersandsOfControlTexts) {
    const struct {
        std::string text, shown;
        char letter;
    } cases[] = {
        {"&Weiter >", "Weiter >", 'w'},
        {"< &Zurück", "< Zurück", 'z'},
        {"D&urchsuchen...", "Durchsuchen...", 'u'},
        {"Abbrechen", "Abbrechen", 0},
        {"Tonhagen && Sohn", "Tonhagen & Sohn", 0},
        {"Setup&", "Setup", 0},
        {"&&&B", "&B", 'b'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.shown, StripMnemonic(c.text)) << c.text;
        EXPECT_EQ(c.letter, MnemonicOf(c.text)) << c.text;
    }
}

}  // namespace
}  // namespace setup::newtui
