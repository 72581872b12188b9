#include <gtest/gtest.h>

#include "platform/Ui.h"
#include "platform/newt/GroupFrame.h"
#include "platform/newt/ListRowFormat.h"

namespace setup::newtui {
namespace {

TEST(GroupFrame, FramesTheRectWithTheTitleInTheTopLine) {
    const auto pieces = GroupFrame({2, 3, 12, 4}, "Zielverzeichnis", TerminalText(TerminalCharset::Ascii));
    ASSERT_EQ(6u, pieces.size());  // top, two rows of sides, bottom
    EXPECT_EQ(2, pieces[0].col);
    EXPECT_EQ(3, pieces[0].row);
    EXPECT_EQ("+- Zielve -+", pieces[0].text);  // the title cut to fit
    EXPECT_EQ("|", pieces[1].text);
    EXPECT_EQ(13, pieces[2].col);
    EXPECT_EQ("+----------+", pieces[5].text);
    EXPECT_EQ(6, pieces[5].row);
}

TEST(GroupFrame, BoxDrawingOnAUtf8Terminal) {
    const auto pieces = GroupFrame({0, 0, 20, 3}, "Gr\xF6\xDF" "e", TerminalText(TerminalCharset::Utf8));
    EXPECT_EQ("\xE2\x94\x8C\xE2\x94\x80 Gr\xC3\xB6\xC3\x9F" "e \xE2\x94\x80", pieces[0].text.substr(0, 18));
    EXPECT_EQ("\xE2\x94\x82", pieces[1].text);
    EXPECT_TRUE(GroupFrame({0, 0, 3, 3}, "x", TerminalText(TerminalCharset::Utf8)).empty());
}

TEST(FormatListRow, ColumnsShareTheRowAsTheirPixelWidthsShareTheList) {
    const TerminalText ascii(TerminalCharset::Ascii);
    const std::vector<ListColumn> columns{{"Hersteller", kColumnLeft, 230}, {"Gr\xF6\xDF" "e", kColumnRight, 88}};
    // 225 dialog units are 337.5 pixels: 230 of them give 40 of 59 columns, 88 give 15,
    // the size flush right in its 15.
    const std::string row = FormatListRow(columns, {"Norholz K\xFC" "chen", "32 K"}, 59, 225, ascii);
    EXPECT_EQ("Norholz Kuechen" + std::string(25 + 11, ' ') + "32 K", row);
    // Little room: each column keeps its share, and nothing spills over.
    EXPECT_EQ("No  ", FormatListRow(columns, {"Norholz", "32 K"}, 5, 225, ascii));
    // Without columns the label alone.
    EXPECT_EQ("Tonhagen & Sohn", FormatListRow({}, {"Tonhagen & Sohn"}, 40, 225, ascii));
}

}  // namespace
}  // namespace setup::newtui
