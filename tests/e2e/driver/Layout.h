#pragma once
// The layout of a dialog as the user sees it: where its visible controls lie in pixels,
// whether each lies inside the dialog, none overlaps another, and every text fits its
// control; and how the layout compares with the same dialog recorded at another DPI.
#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

struct ControlBox {
    int id = 0;
    std::string className;
    DWORD style = 0;
    RECT rect{};               // in the dialog's client coordinates
    std::string text;          // Windows-1252
    std::vector<int> columns;  // widths of a list view's columns
};

struct DialogLayout {
    int dpi = 96;
    SIZE client{};                    // the dialog's client area
    std::vector<ControlBox> controls; // the visible controls, in the dialog's child order
};

// The DPI this process sees (it declares itself DPI aware, as the program under test does).
int ScreenDpi();

DialogLayout MeasureLayout(HWND dialog);

// What is wrong with the layout, one line a fault; empty when nothing is. Two controls that
// share no more than one pixel row or column (dialog units rounded at 96 DPI, scaled to the
// DPI) do not overlap. Texts are measured
// in the dialog font: face at points, at the layout's DPI.
std::vector<std::string> LayoutFaults(HWND dialog, const DialogLayout& layout, int points, const std::string& face);

// The layout as text (for a file), and back; Parse throws Failure on a malformed text.
std::string FormatLayout(const DialogLayout& layout);
DialogLayout ParseLayout(const std::string& text);

// Where layout differs from reference scaled by layout.dpi / reference.dpi by more than
// tolerance pixels, one line a difference: the dialog's client size, each control's place
// and size, and each list column's width.
std::vector<std::string> ScaleFaults(const DialogLayout& reference, const DialogLayout& layout, int tolerance);

}  // namespace e2e
