#pragma once
// Where a dialog template's controls go on a character screen. Dialog units become columns
// and rows (a quarter of a character wide, an eighth high), scaled so that the dialog fits
// the screen; the wizard's side picture and icons are left out. Texts that need more lines
// than their box push the controls below them down, so nothing overlaps.
#include <vector>

#include "platform/newt/TerminalText.h"
#include "res/Templates.h"

namespace setup::newtui {

struct CellRect {
    int col = 0;
    int row = 0;
    int width = 0;
    int height = 0;
};

struct ControlPlace {
    bool shown = false;  // false for pictures, icons and what the screen cannot hold
    CellRect rect;       // inside the window; a group box's frame spans its whole rect
};

struct DialogLayout {
    CellRect window;                     // the window's inside on the screen (the frame lies around it)
    std::vector<ControlPlace> controls;  // one per template control, in template order
};

// The smallest screen the wizard is made for.
inline constexpr int kMinScreenCols = 80;
inline constexpr int kMinScreenRows = 24;

// The text a control shows: without ampersand processing for kNoPrefix, folded for the terminal.
std::string DisplayText(const ControlTemplate& control, const std::string& text, const TerminalText& terminal);

DialogLayout LayOutDialog(const DialogTemplate& dialog, int screenCols, int screenRows, const TerminalText& terminal);

// A window of the given inside size, centred on the screen above the help line.
CellRect CentredWindow(int width, int height, int screenCols, int screenRows);

// How many columns and rows a window's inside may have on this screen.
int MaxWindowWidth(int screenCols);
int MaxWindowHeight(int screenRows);

}  // namespace setup::newtui
