#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/newt/TabOrder.h"
#include "res/Templates.h"

namespace setup::newtui {
namespace {

// The focus stops of a real template: every control enabled as the template has it, the
// radio buttons in `checked` checked, and only the kinds that can hold the focus taking it.
struct Page {
    const DialogTemplate* dialog;
    std::vector<FocusStop> stops;

    Page(int dialogId, std::set<int> checked) : dialog(FindDialogTemplate(dialogId)) {
        for (const ControlTemplate& c : dialog->controls) {
            const bool focusable = c.kind == ControlKind::PushButton || c.kind == ControlKind::RadioButton ||
                                   c.kind == ControlKind::ListView || c.kind == ControlKind::Edit;
            stops.push_back({(c.flags & kTabStop) != 0, (c.flags & kGroup) != 0, c.kind == ControlKind::RadioButton,
                             checked.count(c.id) > 0, focusable && !(c.flags & kDisabled)});
        }
    }
    int Id(int index) const { return index < 0 ? -1 : dialog->controls[static_cast<size_t>(index)].id; }
    int IndexOf(int id) const {
        for (size_t i = 0; i < dialog->controls.size(); ++i)
            if (dialog->controls[i].id == id) return static_cast<int>(i);
        return -1;
    }
    // The ids the focus visits from the start with `presses` presses of Tab or Shift+Tab.
    std::vector<int> Walk(int presses, bool forward) const {
        int focus = InitialFocus(stops);
        std::vector<int> ids{Id(focus)};
        for (int i = 0; i < presses; ++i) ids.push_back(Id(focus = NextFocus(stops, focus, forward)));
        return ids;
    }
};

// The focus as the Windows dialog manager keeps it for these pages (seen under Wine with
// the Windows program): the first tab stop, a radio group's checked button.
TEST(TabOrder, FollowsTheTemplatesTabStopsAsWindowsDoes) {
    struct Case {
        int dialog;
        std::set<int> checked;
        bool forward;
        std::vector<int> visits;
    };
    const Case cases[] = {
        // "< Zurück" has no tab stop here: Tab goes Weiter, Abbrechen, the list, Weiter.
        {IDD_DATASET_SELECT, {}, true, {IDC_NEXT, IDCANCEL, IDC_DATASET_LIST, IDC_NEXT}},
        {IDD_DATASET_SELECT, {}, false, {IDC_NEXT, IDC_DATASET_LIST, IDCANCEL, IDC_NEXT}},
        // The radio group is reached at its checked button, whichever that is.
        {IDD_TARGET_PATH, {IDC_INSTALL_TO_DISK}, true,
         {IDC_INSTALL_TO_DISK, IDC_BROWSE, IDC_BACK, IDC_NEXT, IDCANCEL, IDC_INSTALL_TO_DISK}},
        {IDD_TARGET_PATH, {IDC_REGISTER_IN_PLACE}, false,
         {IDC_REGISTER_IN_PLACE, IDCANCEL, IDC_NEXT, IDC_BACK, IDC_BROWSE, IDC_REGISTER_IN_PLACE}},
        {IDD_INSTALL_TYPE, {IDC_CUSTOM}, true, {IDC_NEXT, IDC_CUSTOM, IDCANCEL, IDC_NEXT}},
    };
    for (const Case& c : cases) {
        const Page page(c.dialog, c.checked);
        EXPECT_EQ(c.visits, page.Walk(static_cast<int>(c.visits.size()) - 1, c.forward))
            << "dialog " << c.dialog << (c.forward ? ", Tab" : ", Shift+Tab");
    }
}

TEST(TabOrder, SkipsWhatCannotTakeTheFocus) {
    // During the copy only "Abbrechen" can take the focus: Tab stays there.
    const Page copy(IDD_COPY_PROGRESS, {});
    EXPECT_EQ((std::vector<int>{IDCANCEL, IDCANCEL}), copy.Walk(1, true));

    // A radio group without a checked button is reached at its tab stop; a disabled one is
    // passed over.
    Page target(IDD_TARGET_PATH, {});
    EXPECT_EQ(IDC_REGISTER_IN_PLACE, target.Id(InitialFocus(target.stops)));
    target.stops[static_cast<size_t>(target.IndexOf(IDC_REGISTER_IN_PLACE))].takesFocus = false;
    target.stops[static_cast<size_t>(target.IndexOf(IDC_INSTALL_TO_DISK))].takesFocus = false;
    EXPECT_EQ(IDC_BROWSE, target.Id(InitialFocus(target.stops)));

    // Nothing to focus at all.
    EXPECT_EQ(-1, InitialFocus({{true, true, false, false, false}}));
    EXPECT_EQ(-1, NextFocus({{true, true, false, false, false}}, -1, true));
}

}  // namespace
}  // namespace setup::newtui
