/*
 * Reads the screen's vertical DPI and scales pixel sizes with MulDiv, so 13 pixels become 20 at
 * 144 DPI.
 */
#include "platform/win32/DisplayScale.h"

namespace setup::win32 {

int DisplayDpi() {
    const HDC screen = GetDC(nullptr);
    if (!screen) return kDesignDpi;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDesignDpi;
}

int ScaleToDpi(int pixels, int dpi) { return MulDiv(pixels, dpi, kDesignDpi); }

}  // namespace setup::win32
