#pragma once
// Sizes that the program gives in pixels are meant for a display of 96 DPI; the program is
// DPI aware, so it scales them to the display's DPI itself.
#include <windows.h>

namespace setup::win32 {

inline constexpr int kDesignDpi = 96;

// The DPI of the screen as the program sees it (the system DPI); 96 when it cannot be read.
int DisplayDpi();

// pixels at 96 DPI scaled to dpi, rounded to the nearest pixel.
int ScaleToDpi(int pixels, int dpi);

}  // namespace setup::win32
