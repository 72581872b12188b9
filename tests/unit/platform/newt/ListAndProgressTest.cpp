/*
 * Exercises the list, the progress bar and the pump throttle as plain objects, without a terminal.
 * The three share no state, and each test builds its own. The throttle is given its times as
 * arguments, so nothing here waits.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/Ui.h"
#include "platform/newt/ListModel.h"
#include "platform/newt/ProgressModel.h"
#include "platform/newt/PumpThrottle.h"

namespace setup::newtui {
namespace {

// Column 0 is the label that InsertRow sets, so each inserted row has a text to read here.
std::vector<std::string> Labels(const ListModel& list) {
    std::vector<std::string> out;
    for (const ListRow& row : list.Rows()) out.push_back(row.texts[0]);
    return out;
}

// A sorted list ignores the index asked for and returns the one the row got: "glasora" asks for 1
// and lands at 0, before "Norholz".
TEST(ListModel, SortedListPutsRowsInLabelOrderWithoutRegardToCase) {
    ListModel list(true);
    EXPECT_EQ(0, list.InsertRow(0, "Norholz"));
    EXPECT_EQ(0, list.InsertRow(1, "glasora"));
    EXPECT_EQ(2, list.InsertRow(2, "Tonhagen & Sohn"));
    EXPECT_EQ(0, list.InsertRow(3, "Brausfeld"));
    EXPECT_EQ(2, list.InsertRow(4, "Glasora"));  // after the equal label
    EXPECT_EQ((std::vector<std::string>{"Brausfeld", "glasora", "Glasora", "Norholz", "Tonhagen & Sohn"}),
              Labels(list));
}

// An index past the end is brought back to the number of rows: 5 in an empty list gives 0, and 99
// with two rows gives 2.
TEST(ListModel, UnsortedListInsertsWhereAskedWithinTheRows) {
    ListModel list(false);
    EXPECT_EQ(0, list.InsertRow(5, "a"));
    EXPECT_EQ(0, list.InsertRow(0, "b"));
    EXPECT_EQ(2, list.InsertRow(99, "c"));
    EXPECT_EQ((std::vector<std::string>{"b", "a", "c"}), Labels(list));
}

// An index is valid only until the next insertion, whereas a key stays with its row: "M" moves
// from 0 to 1 and is still found. A key that no row has gives -1.
TEST(ListModel, RowsKeepTheirKeysWhenOthersAreInsertedBefore) {
    ListModel list(true);
    list.InsertRow(0, "M");
    const int key = list.Row(0).key;
    list.InsertRow(0, "A");
    EXPECT_EQ(1, list.IndexOfKey(key));
    EXPECT_EQ(-1, list.IndexOfKey(key + 100));
}

TEST(ListModel, TextsAndStates) {
    ListModel list;
    list.InsertColumn(0, {"Hersteller", kColumnLeft, 230});
    list.InsertColumn(1, {"Größe", kColumnRight, 88});
    list.InsertRow(0, "Glasora");
    list.SetText(0, 1, "20 K");
    // There is no row 3: the write has no effect, just as reading a missing row or column gives an
    // empty text.
    list.SetText(3, 1, "ignored");
    EXPECT_EQ("20 K", list.Text(0, 1));
    EXPECT_EQ("", list.Text(0, 5));
    EXPECT_EQ("", list.Text(7, 0));

    // SetState returns the state before the change and touches only the bits in the mask. The
    // second call therefore clears the selection and leaves the check box image alone.
    EXPECT_EQ(0u, list.SetState(0, kStateImageUnchecked | kItemSelected, ~0u));
    EXPECT_EQ(kStateImageUnchecked | kItemSelected, list.SetState(0, 0, kItemSelected));
    EXPECT_EQ(kStateImageUnchecked, list.Row(0).state);
}

// Only the check box image changes; selection and focus bits pass through.
TEST(ListModel, ToggledCheckBox) {
    const struct {
        unsigned before, after;
    } cases[] = {
        {kStateImageUnchecked, kStateImageChecked},
        {kStateImageChecked, kStateImageUnchecked},
        {0, kStateImageChecked},  // a row without a box gets a ticked one
        {kStateImageChecked | kItemSelected | kItemFocused, kStateImageUnchecked | kItemSelected | kItemFocused},
    };
    for (const auto& c : cases) EXPECT_EQ(c.after, ListModel::Toggled(c.before)) << c.before;
}

TEST(ListModel, ExtendedStyleMaskZeroReplacesAll) {
    ListModel list;
    list.SetExtendedStyle(0, kListExFullRowSelect);
    // With a mask other than zero only the masked bits change, so the full row style from the
    // first call remains.
    list.SetExtendedStyle(kListExCheckBoxes, kListExCheckBoxes);
    EXPECT_EQ(kListExFullRowSelect | kListExCheckBoxes, list.ExtendedStyle());
    list.SetExtendedStyle(0, kListExCheckBoxes);
    EXPECT_EQ(kListExCheckBoxes, list.ExtendedStyle());
    EXPECT_TRUE(list.HasCheckBoxes());
}

TEST(ProgressModel, PositionStaysInTheRange) {
    ProgressModel bar;
    bar.SetRange(0, 10);
    bar.SetPos(15);
    EXPECT_EQ(10, bar.Pos());
    bar.SetPos(-3);
    EXPECT_EQ(0, bar.Pos());
    bar.SetPos(8);
    // Narrowing the range moves the position as well: 8 no longer fits into 0 to 5 and becomes 5.
    bar.SetRange(0, 5);
    EXPECT_EQ(5, bar.Pos());
}

TEST(ProgressModel, StepsAndStartsOverPastTheEnd) {
    ProgressModel bar;
    bar.SetRange(0, 3);
    bar.SetStep(1);
    bar.SetPos(0);
    bar.StepIt();
    bar.StepIt();
    bar.StepIt();
    EXPECT_EQ(3, bar.Pos());
    EXPECT_EQ(1000000, bar.Millionths());
    // The full bar stays at 3 until another step is made. That step starts over and is itself
    // counted, giving 1 and not 0.
    bar.StepIt();
    EXPECT_EQ(1, bar.Pos());
}

// The distance from INT_MIN to INT_MAX is 4294967295, too much for an int, and 0 lies 2147483648
// above the start, which gives 500000 millionths. Even 99999 times a million needs more than 32
// bits.
TEST(ProgressModel, FullThirtyTwoBitRange) {
    ProgressModel bar;
    bar.SetRange(INT_MIN, INT_MAX);
    bar.SetPos(0);
    EXPECT_EQ(500000, bar.Millionths());
    bar.SetRange(0, 100000);  // more files than 16 bits hold
    bar.SetPos(99999);
    EXPECT_EQ(999990, bar.Millionths());
    bar.SetRange(0, 0);  // nothing to count: an empty bar
    EXPECT_EQ(0, bar.Millionths());
}

// The interval runs from the last call that returned true. The refused calls at 10 and 39 ms do
// not push it back, so 40 ms is due, and 41 ms is then too early again.
TEST(PumpThrottle, AtMostOncePerInterval) {
    using namespace std::chrono_literals;
    PumpThrottle throttle(40ms);
    const auto t0 = PumpThrottle::Clock::time_point{} + 1h;
    EXPECT_TRUE(throttle.Due(t0));
    EXPECT_FALSE(throttle.Due(t0 + 10ms));
    EXPECT_FALSE(throttle.Due(t0 + 39ms));
    EXPECT_TRUE(throttle.Due(t0 + 40ms));
    EXPECT_FALSE(throttle.Due(t0 + 41ms));
    EXPECT_TRUE(throttle.Due(t0 + 500ms));
}

}  // namespace
}  // namespace setup::newtui
