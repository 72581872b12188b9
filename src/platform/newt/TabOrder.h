#pragma once
// The keyboard focus order of a dialog, as the Windows dialog manager keeps it: the focus
// starts on the first tab stop in template order, Tab and Shift+Tab go to the next and the
// previous tab stop, and a tab stop that opens a group of radio buttons stands for the
// group's checked button.
#include <vector>

namespace setup::newtui {

struct FocusStop {
    bool tabStop = false;     // the template gives the control a tab stop
    bool groupStart = false;  // the control starts a group
    bool radio = false;
    bool checked = false;
    bool takesFocus = false;  // enabled, on the screen and of a kind that can hold the focus
};

// The control that holds the focus when the dialog opens: the first tab stop that can take
// it, else the first control that can; -1 when none can.
int InitialFocus(const std::vector<FocusStop>& controls);

// The control that Tab (forward) or Shift+Tab moves the focus to from `current`, wrapping
// round the template; `current` itself when there is no other; -1 when none can take it.
int NextFocus(const std::vector<FocusStop>& controls, int current, bool forward);

}  // namespace setup::newtui
