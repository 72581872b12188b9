#pragma once
// The static pictures of a dialog at the display's DPI. At 96 DPI, and on a display of 256
// colours or fewer, a picture shows its bitmap resource as it is. At any other DPI it gets
// the resource's size scaled to the DPI, computed from a version drawn at twice the size with
// an area-averaging filter, so that it stays sharp instead of being stretched from the small one.
#include <windows.h>

#include <vector>

#include "res/Templates.h"

namespace setup::win32 {

// The resource id of the large version of a picture; 0 when there is none.
int LargePictureOf(int resourceId);

// width x height pixels, 32 bits each (blue, green, red, unused), top row first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<DWORD> data;
};

// source scaled to width x height: each target pixel is the average of the source area it
// covers (a box filter with exact coverage), which suits shrinking.
Pixels ScaleByAreaAverage(const Pixels& source, int width, int height);

class ScaledPictures {
public:
    ScaledPictures() = default;
    ScaledPictures(const ScaledPictures&) = delete;
    ScaledPictures& operator=(const ScaledPictures&) = delete;
    ~ScaledPictures() { Release(); }

    // Gives every bitmap control of the dialog its picture at dpi; nothing at 96 DPI.
    void Apply(HWND dialog, const DialogTemplate& dialogTemplate, int dpi);
    // Deletes the bitmaps made; call when the dialog is gone.
    void Release();

private:
    std::vector<HBITMAP> m_bitmaps;
};

}  // namespace setup::win32
