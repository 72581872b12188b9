#include <gtest/gtest.h>

#include <string>

#include "base/Utf8Text.h"

namespace setup {
namespace {

using namespace std::string_literals;

// The piece at the start of each text, in both forms.
TEST(Utf8Text, PiecesAndTheRuleForBadBytes) {
    constexpr uint32_t kBad = 0xFFFFFFFF;
    const struct {
        std::string text;
        uint32_t codePoint;  // kBad: the piece is not UTF-8
        size_t length;
        bool cutOff;
        uint32_t withSurrogates;  // the code point when surrogates count as characters
    } cases[] = {
        {"A", 0x41, 1, false, 0x41},
        {"\0"s, 0, 1, false, 0},
        {"\xC3\xA4x", 0xE4, 2, false, 0xE4},
        {"\xE2\x82\xAC", 0x20AC, 3, false, 0x20AC},
        {"\xEF\xBF\xBF", 0xFFFF, 3, false, 0xFFFF},
        {"\xF0\x9F\x98\x80", 0x1F600, 4, false, 0x1F600},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, false, 0x10FFFF},
        {"\x80x", kBad, 1, false, kBad},              // a stray continuation byte
        {"\xC0\xAF", kBad, 1, false, kBad},           // C0 and C1 start nothing
        {"\xF8\x88\x80\x80", kBad, 1, false, kBad},   // nor does F8
        {"\xE2x\x82", kBad, 1, false, kBad},          // not continued
        {"\xE2\x82x", kBad, 2, false, kBad},          // continued once, then not
        {"\xE0\x80\x80", kBad, 2, false, kBad},       // overlong, three bytes
        {"\xF0\x80\x80\x80", kBad, 2, false, kBad},   // overlong, four bytes
        {"\xF4\x90\x80\x80", kBad, 2, false, kBad},   // above U+10FFFF
        {"\xED\xA0\x80", kBad, 2, false, 0xD800},     // a surrogate
        {"\xED\xBF\xBFx", kBad, 2, false, 0xDFFF},
        {"\xC3", kBad, 1, true, kBad},                // the text ends inside the sequence
        {"\xE2\x82", kBad, 2, true, kBad},
        {"\xE4x", kBad, 1, true, kBad},
        {"\xF0\x9F\x98", kBad, 3, true, kBad},
    };
    for (const auto& c : cases) {
        const Utf8Piece piece = NextUtf8(c.text, 0);
        EXPECT_EQ(c.codePoint == kBad, piece.bad) << c.text;
        if (c.codePoint != kBad) {
            EXPECT_EQ(c.codePoint, piece.codePoint) << c.text;
        }
        EXPECT_EQ(c.length, piece.length) << c.text;
        EXPECT_EQ(c.cutOff, piece.cutOff) << c.text;
        const Utf8Piece wide = NextUtf8(c.text, 0, Utf8Form::kWithSurrogates);
        EXPECT_EQ(c.withSurrogates == kBad, wide.bad) << c.text;
        if (c.withSurrogates != kBad) {
            EXPECT_EQ(c.withSurrogates, wide.codePoint) << c.text;
            EXPECT_EQ(c.codePoint == kBad ? 3 : c.length, wide.length) << c.text;  // a surrogate takes three
        }
    }
}

// A reader that takes the bytes of a bad piece one by one must read what one that takes the
// piece whole reads: no bad piece may swallow the first byte of a character.
TEST(Utf8Text, ABadPieceHoldsNoStartOfACharacter) {
    std::string text(3, '\0');
    for (int a = 0x80; a <= 0xFF; ++a) {
        for (int b = 0x40; b <= 0xFF; ++b) {
            for (int c = 0x40; c <= 0xFF; ++c) {
                text[0] = static_cast<char>(a), text[1] = static_cast<char>(b), text[2] = static_cast<char>(c);
                for (const Utf8Form form : {Utf8Form::kWellFormed, Utf8Form::kWithSurrogates}) {
                    const Utf8Piece piece = NextUtf8(text, 0, form);
                    ASSERT_GE(piece.length, 1u);
                    ASSERT_LE(piece.length, text.size());
                    if (!piece.bad) continue;
                    for (size_t k = 1; k < piece.length; ++k)
                        ASSERT_TRUE(NextUtf8(text, k, form).bad) << a << " " << b << " " << c << " at " << k;
                }
            }
        }
    }
}

TEST(Utf8Text, WritesWhatItReads) {
    for (const uint32_t cp : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
        std::string text;
        AppendUtf8(text, cp);
        const Utf8Piece piece = NextUtf8(text, 0);
        EXPECT_FALSE(piece.bad) << cp;
        EXPECT_EQ(cp, piece.codePoint);
        EXPECT_EQ(text.size(), piece.length) << cp;
        EXPECT_EQ(cp < 0x80 ? 1u : cp < 0x800 ? 2u : cp < 0x10000 ? 3u : 4u, text.size()) << cp;
    }
    std::string surrogate;
    AppendUtf8(surrogate, 0xDC00);
    EXPECT_EQ("\xED\xB0\x80", surrogate);
}

TEST(Utf8Text, FirstSignOfUtf8) {
    const struct {
        std::string text;
        size_t sign;
    } cases[] = {
        {"", std::string::npos},
        {"Glasora", std::string::npos},
        {"\xEF\xBB\xBF", 0},
        {"\xEF\xBB\xBF\xE4", 0},
        {"Gr\xC3\xBCn", 2},
        {"Gr\xFCn", std::string::npos},            // Windows-1252
        {"a\xC3\xA4 b\xE4", std::string::npos},    // one byte that belongs to no sequence
        {"a\xED\xA0\x80", std::string::npos},      // a surrogate is no sign
    };
    for (const auto& c : cases) EXPECT_EQ(c.sign, FirstUtf8Sign(c.text)) << c.text;
}

}  // namespace
}  // namespace setup
