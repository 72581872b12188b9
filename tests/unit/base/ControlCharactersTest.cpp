// The one rule for control characters: which bytes of Windows-1252 text are blanked before
// they reach a log, a terminal or a message.
#include <gtest/gtest.h>

#include <string>

#include "base/ControlCharacters.h"

namespace setup {
namespace {

TEST(ControlCharacters, TheRuleByteByByte) {
    struct Case {
        unsigned char byte;
        bool control;
    };
    const Case cases[] = {
        {0x00, true}, {0x07, true}, {0x09, true},  {0x0A, true},  {0x0D, true},  {0x1B, true},  {0x1F, true},
        {0x20, false}, {0x41, false}, {0x7E, false}, {0x7F, true},
        // Windows-1252 leaves these five undefined: as Unicode they are C1 controls.
        {0x81, true}, {0x8D, true}, {0x8F, true}, {0x90, true}, {0x9D, true},
        // Its defined characters in 0x80-0x9F and the upper half are text.
        {0x80, false}, {0x82, false}, {0x8E, false}, {0x9C, false}, {0x9E, false}, {0x9F, false},
        {0xA0, false}, {0xC4, false}, {0xDF, false}, {0xFC, false}, {0xFF, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.control, IsControlCharacter(static_cast<char>(c.byte))) << std::hex << int{c.byte};
    int controls = 0;
    for (int byte = 0; byte < 256; ++byte) controls += IsControlCharacter(static_cast<char>(byte)) ? 1 : 0;
    EXPECT_EQ(32 + 1 + 5, controls);
}

TEST(ControlCharacters, BlankedWithTabsKeptOnlyWhenAsked) {
    const std::string text = "Glas\x1B[2Jora\tK\xFC" "chen\x9D" "0;x\x07\r\n\x81";
    EXPECT_EQ("Glas [2Jora K\xFC" "chen 0;x    ", BlankControlCharacters(text));
    EXPECT_EQ("Glas [2Jora\tK\xFC" "chen 0;x    ", BlankControlCharacters(text, true));
    EXPECT_EQ("", BlankControlCharacters(""));
}

}  // namespace
}  // namespace setup
