// The side picture at other DPIs: the area-averaging filter on small images with known
// answers, the large picture scaled to 144 and 192 DPI against the picture it was drawn
// from, and a dialog whose picture control takes the scaled picture.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ProbeCheck.h"
#include "platform/win32/DialogTemplateBuilder.h"
#include "platform/win32/ScaledPictures.h"
#include "res/Templates.h"

using namespace setup;
using namespace setup::win32;

namespace {

using probe::Check;

Pixels Filled(int width, int height, DWORD colour) {
    return Pixels{width, height, std::vector<DWORD>(static_cast<size_t>(width * height), colour)};
}

int Channel(DWORD pixel, int c) { return static_cast<int>((pixel >> (8 * c)) & 0xFF); }

Pixels LoadPicture(int id) {
    Pixels pixels;
    const auto bitmap = static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return pixels;
    BITMAPINFO request{};
    request.bmiHeader = {sizeof(BITMAPINFOHEADER), info.bmWidth, -info.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    pixels = Filled(info.bmWidth, info.bmHeight, 0);
    const HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), pixels.data.data(), &request, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    for (DWORD& p : pixels.data) p &= 0xFFFFFF;
    return pixels;
}

INT_PTR CALLBACK QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

}  // namespace

int main() {
    // A plain colour stays that colour at any size.
    const Pixels plain = ScaleByAreaAverage(Filled(300, 372, 0x123456), 225, 279);
    bool same = plain.width == 225 && plain.height == 279;
    for (DWORD p : plain.data) same = same && p == 0x123456;
    Check(same, "a plain picture scaled to 225x279 keeps its colour everywhere");

    // Halving averages each 2x2 block: black and white columns become grey.
    Pixels stripes = Filled(4, 2, 0);
    for (int y = 0; y < 2; ++y)
        for (int x : {1, 3}) stripes.data[static_cast<size_t>(y * 4 + x)] = 0xFFFFFF;
    const Pixels grey = ScaleByAreaAverage(stripes, 2, 1);
    Check(grey.data.size() == 2 && grey.data[0] == 0x808080 && grey.data[1] == 0x808080,
          "black and white columns halved become grey 0x808080");

    // Three quarters: target pixel 0 covers source pixel 0 and a third of pixel 1.
    Pixels ramp = Filled(4, 1, 0);
    for (int x = 0; x < 4; ++x) ramp.data[static_cast<size_t>(x)] = static_cast<DWORD>(x * 60);
    const Pixels three = ScaleByAreaAverage(ramp, 3, 1);
    Check(three.data.size() == 3 && Channel(three.data[0], 0) == 15 && Channel(three.data[1], 0) == 90 &&
              Channel(three.data[2], 0) == 165,
          "a ramp 0, 60, 120, 180 scaled to three pixels gives the covered areas' averages 15, 90, 165");

    // The side picture at 192 DPI is the large picture itself; at 144 DPI its average colour
    // is the large picture's.
    const Pixels large = LoadPicture(IDB_SIDE_PICTURE_LARGE);
    Check(large.width == 300 && large.height == 372, "the large side picture is 300x372");
    Check(ScaleByAreaAverage(large, 300, 372).data == large.data, "at twice the size the large picture is unchanged");
    const Pixels at144 = ScaleByAreaAverage(large, 225, 279);
    for (int c = 0; c < 3; ++c) {
        double a = 0, b = 0;
        for (DWORD p : large.data) a += Channel(p, c);
        for (DWORD p : at144.data) b += Channel(p, c);
        a /= static_cast<double>(large.data.size());
        b /= static_cast<double>(at144.data.size());
        Check(std::abs(a - b) < 0.5, "channel " + std::to_string(c) + " keeps its average at 144 DPI");
    }

    // A page's picture control takes the picture scaled to the DPI; at 96 DPI it keeps bitmap 164.
    const DialogTemplate* page = FindDialogTemplate(IDD_WELCOME);
    for (int dpi : {96, 120, 144, 192}) {
        const DialogTemplateBuilder built(*page);
        const HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), built.Get(), nullptr, &QuietProc, 0);
        ScaledPictures pictures;
        pictures.Apply(dialog, *page, dpi);
        HWND picture = nullptr;
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) picture = child;
        RECT r{};
        if (picture) GetClientRect(picture, &r);
        const int width = MulDiv(150, dpi, 96);
        const int height = MulDiv(186, dpi, 96);
        Check(r.right == width && r.bottom == height,
              "at " + std::to_string(dpi) + " DPI the picture control is " + std::to_string(r.right) + "x" +
                  std::to_string(r.bottom) + ", expected " + std::to_string(width) + "x" + std::to_string(height));
        DestroyWindow(dialog);
        pictures.Release();
    }

    return probe::Report();
}
