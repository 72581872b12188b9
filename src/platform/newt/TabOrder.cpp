#include "platform/newt/TabOrder.h"

namespace setup::newtui {

namespace {

// Where tab stop `index` puts the focus: itself, or for a radio button the checked button
// of its group when that can take the focus; -1 when neither can.
int FocusTarget(const std::vector<FocusStop>& controls, int index) {
    const auto count = static_cast<int>(controls.size());
    if (controls[index].radio) {
        int first = index;
        while (first > 0 && !controls[first].groupStart) --first;
        for (int i = first; i < count; ++i) {
            if (i != first && controls[i].groupStart) break;
            if (controls[i].radio && controls[i].checked && controls[i].takesFocus) return i;
        }
    }
    return controls[index].takesFocus ? index : -1;
}

}  // namespace

int InitialFocus(const std::vector<FocusStop>& controls) {
    const auto count = static_cast<int>(controls.size());
    for (int i = 0; i < count; ++i)
        if (controls[i].tabStop)
            if (const int target = FocusTarget(controls, i); target >= 0) return target;
    for (int i = 0; i < count; ++i)
        if (controls[i].takesFocus) return i;
    return -1;
}

int NextFocus(const std::vector<FocusStop>& controls, int current, bool forward) {
    const auto count = static_cast<int>(controls.size());
    if (current < 0 || current >= count) return InitialFocus(controls);
    for (int step = 1; step <= count; ++step) {
        const int i = ((current + (forward ? step : -step)) % count + count) % count;
        if (!controls[i].tabStop) continue;
        if (const int target = FocusTarget(controls, i); target >= 0 && target != current) return target;
    }
    return controls[current].takesFocus ? current : InitialFocus(controls);
}

}  // namespace setup::newtui
