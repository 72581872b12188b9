#pragma once
// Lays a dialog out at the display's DPI as its 96-DPI layout scaled by DPI/96.
//
// The dialog manager turns dialog units into pixels through the dialog font's average
// character size, which is rounded to whole pixels and does not grow in proportion with the
// DPI (a font 1.5 times as high may be 1.43 times as wide on average). Left alone, a page at
// 144 DPI would come out some per cent narrower than 1.5 times the page at 96 DPI, and its
// side picture, which is scaled exactly, would no longer line up with the controls. So each
// axis is laid out from the font's size at 96 DPI, scaled, unless the font at this DPI is
// relatively larger: then the dialog manager's own layout, which suits that font, stays.
#include <windows.h>

#include "res/Templates.h"

namespace setup::win32 {

// The dialog base units of a template font at dpi, as the dialog manager computes them:
// the average width of the letters A to Z and a to z, rounded, and the font's height.
SIZE DialogBaseUnits(const char* fontName, int points, int dpi);

// Places and sizes the dialog and its controls (pictures and icons keep their own size);
// nothing at 96 DPI. Keeps a centred dialog centred on the work area.
void ApplyLinearLayout(HWND dialog, const DialogTemplate& dialogTemplate, int dpi);

}  // namespace setup::win32
