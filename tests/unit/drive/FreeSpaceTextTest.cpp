/*
 * Checks the text for free space, such as "10 K frei", and its returned length, which leaves out
 * the NUL.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "dll/FreeSpaceText.h"

namespace setup {
namespace {

// 1023 spare bytes do not make another kilobyte. From 2147483648 K on the number stays at
// 2147483647, the largest signed 32-bit value.
TEST(FreeSpaceText, FreeKilobytesRoundedDownAndClampedTo31Bits) {
    const struct {
        uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 K frei"},
        {1023, "0 K frei"},
        {1024, "1 K frei"},
        {1234567ull * 1024 + 1023, "1234567 K frei"},
        {2147483647ull * 1024, "2147483647 K frei"},
        {2147483648ull * 1024, "2147483647 K frei"},  // 2 TiB and more
        {~0ull, "2147483647 K frei"},
    };
    for (const auto& c : cases) {
        char text[64];
        EXPECT_EQ(static_cast<int>(std::strlen(c.text)), FormatFreeSpaceText(c.bytes, text, sizeof text)) << c.text;
        EXPECT_STREQ(c.text, text);
    }
}

TEST(FreeSpaceText, ATextThatDoesNotFitIsNoText) {
    char text[16];
    // Filled with 'x' so that a missing NUL would show.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(9, FormatFreeSpaceText(10 * 1024, text, 10));  // "10 K frei" and its NUL
    EXPECT_STREQ("10 K frei", text);
    std::memset(text, 'x', sizeof text);
    // One byte short gives length 0 and an empty text, not a shortened number.
    EXPECT_EQ(0, FormatFreeSpaceText(10 * 1024, text, 9));
    EXPECT_STREQ("", text);
    EXPECT_EQ(0, FormatFreeSpaceText(10 * 1024, text, 0));
    EXPECT_EQ('\0', text[0]);
}

}  // namespace
}  // namespace setup
