/*
 * Checks the conversion between Windows-1252 and UTF-8 both ways: byte by byte, against known
 * pairs, and with input that has no counterpart or is not UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/Cp1252.h"

namespace setup {
namespace {

TEST(Cp1252, EveryByteSurvivesTheRoundTripThroughUtf8) {
    // Starts at 1, so the zero byte is not covered.
    for (int byte = 1; byte < 256; ++byte) {
        const std::string text(1, static_cast<char>(byte));
        EXPECT_EQ(text, Utf8ToCp1252(Cp1252ToUtf8(text))) << "byte " << byte;
    }
}

TEST(Cp1252, ConvertsTheCharactersOfTheCodePage) {
    // Literals are split before a letter such as "e", which would otherwise be read as part of the
    // hex escape.
    struct Case {
        const char* cp1252;
        const char* utf8;
    } const cases[] = {
        {"Gr\xF6\xDF" "e", "Gr\xC3\xB6\xC3\x9F" "e"},       // Größe
        {"\x80", "\xE2\x82\xAC"},                            // euro sign
        {"\x8A\x9F", "\xC5\xA0\xC5\xB8"},                    // Š Ÿ
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},  // undefined: C1 controls
        {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.utf8, Cp1252ToUtf8(c.cp1252));
        EXPECT_EQ(c.cp1252, Utf8ToCp1252(c.utf8));
    }
}

TEST(Cp1252, ReplacesWhatTheCodePageLacksAndKeepsInvalidBytes) {
    std::string out;
    // False reports the loss; the three bytes of one character become a single '?'.
    EXPECT_FALSE(AppendUtf8AsCp1252(out, "a\xE4\xB8\x80z"));  // U+4E00
    EXPECT_EQ("a?z", out);
    // Not UTF-8: a Latin-1 name, a cut-off sequence, an overlong form, a surrogate.
    EXPECT_EQ("M\xFCller", Utf8ToCp1252("M\xFCller"));
    // The first two bytes of the euro sign, E2 82 AC, stay as they are instead of becoming '?'.
    EXPECT_EQ("x\xE2\x82", Utf8ToCp1252("x\xE2\x82"));
    EXPECT_EQ("\xC0\xAF", Utf8ToCp1252("\xC0\xAF"));
    EXPECT_EQ("\xED\xA0\x80", Utf8ToCp1252("\xED\xA0\x80"));
}

}  // namespace
}  // namespace setup
