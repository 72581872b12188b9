/*
 * Lays out the dialog templates for several terminal sizes and checks the resulting cell
 * rectangles. LayOutDialog gives a window and one place per control, in the template's order, so
 * the tests pair templates and places by index. Window positions are screen cells, control
 * positions count from the window's inside. The tests cover fit, overlap, button order, centring
 * and the width of the readme box.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/newt/DialogLayout.h"
#include "platform/newt/TextWrap.h"
#include "mediumcheck/ReadmeCheck.h"

namespace setup::newtui {
namespace {

struct Screen {
    int cols, rows;
};

class DialogLayoutTest : public ::testing::TestWithParam<Screen> {
protected:
    const TerminalText m_text{TerminalCharset::Utf8};
};

bool Overlap(const CellRect& a, const CellRect& b) {
    // Right and bottom edges are exclusive: a control at column 0 with width 5 and one at column 5
    // only touch and do not overlap.
    return a.col < b.col + b.width && b.col < a.col + a.width && a.row < b.row + b.height && b.row < a.row + a.height;
}

bool Inside(const CellRect& inner, const CellRect& outer) {
    // Strict on all sides, so the group's frame cells stay free: in a group at column 0 with width
    // 10, a control may use columns 1 to 8.
    return inner.col > outer.col && inner.col + inner.width < outer.col + outer.width && inner.row > outer.row &&
           inner.row + inner.height < outer.row + outer.height;
}

std::string Name(const DialogTemplate& dialog, const ControlTemplate& control) {
    return "dialog " + std::to_string(dialog.id) + ", control " + std::to_string(control.id) + " \"" +
           (control.text ? control.text : "") + "\"";
}

TEST_P(DialogLayoutTest, EveryTemplateFitsTheScreenWithoutOverlaps) {
    const Screen screen = GetParam();
    for (const DialogTemplate& dialog : AllDialogTemplates()) {
        const DialogLayout layout = LayOutDialog(dialog, screen.cols, screen.rows, m_text);
        const CellRect& w = layout.window;
        // The frame, the shadow and the help line stay on the screen.
        EXPECT_GE(w.col, 1) << dialog.id;
        EXPECT_GE(w.row, 1) << dialog.id;
        // The window rectangle excludes its frame, so two more columns are needed on the right;
        // below, two rows and the help line.
        EXPECT_LE(w.col + w.width + 2, screen.cols) << dialog.id;
        EXPECT_LE(w.row + w.height + 2, screen.rows - 1) << dialog.id;

        ASSERT_EQ(dialog.controls.size(), layout.controls.size());
        for (size_t i = 0; i < dialog.controls.size(); ++i) {
            const ControlTemplate& c = dialog.controls[i];
            const ControlPlace& p = layout.controls[i];
            const bool picture = c.kind == ControlKind::Icon || c.kind == ControlKind::Bitmap;
            // Pictures have no place in a text terminal, but they keep their entry in the layout
            // so that the indexes still match.
            EXPECT_EQ(!picture, p.shown) << Name(dialog, c);
            if (!p.shown) continue;
            EXPECT_GE(p.rect.col, 0) << Name(dialog, c);
            EXPECT_GE(p.rect.row, 0) << Name(dialog, c);
            EXPECT_LE(p.rect.col + p.rect.width, w.width) << Name(dialog, c);
            EXPECT_LE(p.rect.row + p.rect.height, w.height) << Name(dialog, c);

            // Every line of a text is shown, and a button's or radio button's whole text.
            const std::string shown = DisplayText(c, c.text, m_text);
            if (c.kind == ControlKind::StaticText) {
                // Wrapping the text at the width it was given shows how many rows it needs; fewer
                // would cut off its end.
                EXPECT_GE(p.rect.height, static_cast<int>(WrapText(shown, p.rect.width).size())) << Name(dialog, c);
            } else if (c.kind == ControlKind::RadioButton) {
                // Beyond its text a radio button needs 4 columns for its mark, a push button 3 for
                // its border.
                EXPECT_GE(p.rect.width, static_cast<int>(shown.size()) + 4) << Name(dialog, c);
            } else if (c.kind == ControlKind::PushButton) {
                EXPECT_GE(p.rect.width, static_cast<int>(shown.size()) + 3) << Name(dialog, c);
            }

            // Starting behind i tests each pair once and never a control against itself.
            for (size_t j = i + 1; j < dialog.controls.size(); ++j) {
                const ControlTemplate& d = dialog.controls[j];
                const ControlPlace& q = layout.controls[j];
                if (!q.shown) continue;
                const bool groupOf = c.kind == ControlKind::GroupBox || d.kind == ControlKind::GroupBox;
                if (groupOf) {
                    // A control lies wholly inside a group box's frame or wholly outside it.
                    const CellRect& group = c.kind == ControlKind::GroupBox ? p.rect : q.rect;
                    const CellRect& other = c.kind == ControlKind::GroupBox ? q.rect : p.rect;
                    EXPECT_TRUE(!Overlap(group, other) || Inside(other, group))
                        << Name(dialog, c) << " / " << Name(dialog, d);
                } else {
                    EXPECT_FALSE(Overlap(p.rect, q.rect)) << Name(dialog, c) << " / " << Name(dialog, d);
                }
            }
        }
    }
}

TEST_P(DialogLayoutTest, PageButtonsShareTheLastRowInTheirOrder) {
    const Screen screen = GetParam();
    for (const DialogTemplate& dialog : AllDialogTemplates()) {
        if (dialog.cx != 400) continue;  // the wizard pages
        const DialogLayout layout = LayOutDialog(dialog, screen.cols, screen.rows, m_text);
        // A page without Next fails the order check, because -1 is not greater than any column of
        // Back.
        int back = -1, next = -1, cancel = -1, row = -1, lowest = 0;
        for (size_t i = 0; i < dialog.controls.size(); ++i) {
            const CellRect& r = layout.controls[i].rect;
            if (!layout.controls[i].shown) continue;
            lowest = std::max(lowest, r.row + r.height);
            const int id = dialog.controls[i].id;
            if (id == IDC_BACK) back = r.col;
            if (id == IDC_NEXT) next = r.col;
            if (id == IDCANCEL) cancel = r.col;
            if (id == IDCANCEL) row = r.row;
        }
        EXPECT_LT(back, next) << dialog.id;
        EXPECT_LT(next, cancel) << dialog.id;
        // lowest is an exclusive bottom edge, so Cancel must start on the last row any shown
        // control uses.
        EXPECT_EQ(row + 1, lowest) << dialog.id;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, DialogLayoutTest,
                         ::testing::Values(Screen{80, 24}, Screen{100, 30}, Screen{132, 43}, Screen{200, 60}));

TEST(CentredWindow, LeavesRoomForFrameShadowAndHelpLine) {
    // The largest window for this screen: 76 columns and 3 for frame and shadow make 79 of 80, and
    // 20 rows and 3 make 23, which leaves the last row for the help line.
    const CellRect r = CentredWindow(76, 20, 80, 24);
    EXPECT_EQ(1, r.col);
    EXPECT_EQ(1, r.row);
    const CellRect small = CentredWindow(20, 5, 80, 24);
    // Column: 20 + 3 = 23, half of the remaining 57 is 28, plus 1 for the left frame gives 29.
    // Row: 23 usable rows less 8 leave 15, half is 7, plus 1 gives 8.
    EXPECT_EQ((80 - 23) / 2 + 1, small.col);
    EXPECT_EQ((23 - 8) / 2 + 1, small.row);
}

// A readme line that the check of a medium lets pass is never wrapped in the smallest
// terminal: the text box wraps at its width less the scroll bar and a blank.
TEST(ReadmeBox, HoldsEveryLineTheMediumCheckLetsPass) {
    const DialogTemplate* finish = FindDialogTemplate(IDD_FINISH);
    ASSERT_NE(nullptr, finish);
    const DialogLayout layout =
        LayOutDialog(*finish, kMinScreenCols, kMinScreenRows, TerminalText(TerminalCharset::Utf8));
    for (size_t i = 0; i < finish->controls.size(); ++i) {
        if (finish->controls[i].id != IDC_README) continue;
        ASSERT_TRUE(layout.controls[i].shown);
        EXPECT_GE(layout.controls[i].rect.width - 2, ReadmeColumns());
        // Keeps the comparison above from passing merely because the permitted line length is
        // tiny.
        EXPECT_GT(ReadmeColumns(), 40);
    }
}

}  // namespace
}  // namespace setup::newtui
