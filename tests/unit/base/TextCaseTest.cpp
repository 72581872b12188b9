/*
 * Checks case folding of single Windows-1252 bytes, and the comparison, folded text and hash that
 * must agree with it.
 */
#include <gtest/gtest.h>

#include "base/TextCase.h"

namespace setup {
namespace {

// Windows-1252 letters fold as Windows folds them; what is no letter stays.
TEST(TextCase, FoldsWindows1252Letters) {
    // No fixed distance links the pairs: \xE4 and \xC4 lie 0x20 apart, \xFF and \x9F do not. \xDF
    // and \xB5 are letters whose capitals have no byte in this code page, so they stay.
    const struct {
        char lower;
        char upper;
    } cases[] = {
        {'a', 'A'},       {'z', 'Z'},       {'\xE4', '\xC4'}, {'\xFE', '\xDE'}, {'\x9A', '\x8A'},
        {'\x9C', '\x8C'}, {'\x9E', '\x8E'}, {'\xFF', '\x9F'}, {'\xF7', '\xF7'}, {'\xDF', '\xDF'},
        {'1', '1'},       {'_', '_'},       {'\xB5', '\xB5'},
    };
    for (const auto& c : cases) EXPECT_EQ(c.upper, UpperCase(c.lower)) << int(static_cast<unsigned char>(c.lower));
    EXPECT_TRUE(EqualsNoCase("Glasora \xC4pfel", "GLASORA \xE4PFEL"));
    EXPECT_FALSE(EqualsNoCase("Glasora", "Glasora "));
    // The literals are split because C is a hex digit and would otherwise be read into the escape
    // before it.
    EXPECT_EQ("NORHOLZ K\xDC" "CHEN", Folded("Norholz K\xFC" "chen"));
}

// Record file names are made from this hash: its values never change.
TEST(TextCase, FoldedHashIsTheSameForEverySpellingAndStaysAsItWas) {
    // The hashes are written out because comparing spellings with each other would not notice a
    // changed algorithm.
    const struct {
        const char* text;
        uint64_t hash;
    } cases[] = {
        {"", 0xcbf29ce484222325ull},
        {"GLASORA", 0x98e26bd215dfb1f2ull},
        {"glasora", 0x98e26bd215dfb1f2ull},
        {"GlAsOrA", 0x98e26bd215dfb1f2ull},
        {"Norholz K\xFC" "chen", 0xea66dcdb8a833ceaull},
        {"NORHOLZ K\xDC" "CHEN", 0xea66dcdb8a833ceaull},
    };
    for (const auto& c : cases) EXPECT_EQ(c.hash, FoldedHash(c.text)) << c.text;
    EXPECT_NE(FoldedHash("Glasora"), FoldedHash("Glasora "));
}

TEST(Cp1252, ComparesLettersWithoutRegardToCase) {
    EXPECT_TRUE(EqualsNoCase("M\xFCller \x9A\x9C\x9E\xFF", "M\xDCLLER \x8A\x8C\x8E\x9F"));
    EXPECT_FALSE(EqualsNoCase("\xF7", "\xD7"));  // ÷ and × are no letter pair
    EXPECT_FALSE(EqualsNoCase("ab", "abc"));
}

}  // namespace
}  // namespace setup
