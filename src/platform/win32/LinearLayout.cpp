/*
 * Measures the template font at 96 DPI, compares it with the base units the dialog really has, and
 * decides for each axis on its own whether to replace the dialog manager's pixels. The controls
 * are then moved first and the dialog's frame is sized around the same client area last. A font
 * that cannot be measured leaves the dialog as it was.
 */
#include "platform/win32/LinearLayout.h"

#include "platform/win32/DisplayScale.h"

namespace setup::win32 {
namespace {

// One axis: dialog units to pixels.
struct Axis {
    int base;     // base unit at 96 DPI
    int divisor;  // 4 across, 8 down
    int dpi;
    bool linear;  // false: leave the dialog manager's pixels

    // Rounds to whole 96-DPI pixels before scaling: 7 units across with base 6 give 11, then 17 at
    // 144 DPI, where rounding once would give 16.
    int Pixels(int units) const { return ScaleToDpi(MulDiv(units, base, divisor), dpi); }
};

}  // namespace

SIZE DialogBaseUnits(const char* fontName, int points, int dpi) {
    SIZE units{0, 0};
    if (!fontName) return units;
    LOGFONTA font{};
    // Negative asks for the character height without internal leading: 8 points at 96 DPI give
    // -11.
    font.lfHeight = -MulDiv(points, dpi, 72);
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = PROOF_QUALITY;
    lstrcpynA(font.lfFaceName, fontName, LF_FACESIZE);
    const HFONT handle = CreateFontIndirectA(&font);
    if (!handle) return units;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, handle);
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{};
    TEXTMETRICA metrics{};
    // Halving after adding 1 rounds the average of the 52 letters: a width of 300 gives 11, then
    // 6.
    if (GetTextExtentPoint32A(dc, kLetters, 52, &extent) && GetTextMetricsA(dc, &metrics))
        units = SIZE{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(handle);
    return units;
}

void ApplyLinearLayout(HWND dialog, const DialogTemplate& dialogTemplate, int dpi) {
    if (dpi == kDesignDpi || !dialogTemplate.fontName) return;
    const SIZE design = DialogBaseUnits(dialogTemplate.fontName, dialogTemplate.fontSize, kDesignDpi);
    if (design.cx <= 0 || design.cy <= 0) return;
    // The dialog's own base units at this DPI.
    RECT own{0, 0, 4, 8};
    if (!MapDialogRect(dialog, &own)) return;
    // With a design width of 6 at 144 DPI, 8 is linear (768 <= 864), but 10 keeps its pixels (960
    // > 864).
    const Axis across{design.cx, 4, dpi, own.right * kDesignDpi <= design.cx * dpi};
    const Axis down{design.cy, 8, dpi, own.bottom * kDesignDpi <= design.cy * dpi};
    if (!across.linear && !down.linear) return;

    size_t index = 0;
    // Controls are matched to the template by position alone, so the child order must be the
    // template's; SWP_NOZORDER below preserves it during the walk.
    for (HWND child = GetWindow(dialog, GW_CHILD); child && index < dialogTemplate.controls.size();
         child = GetWindow(child, GW_HWNDNEXT), ++index) {
        const ControlTemplate& control = dialogTemplate.controls[index];
        RECT now{};
        GetWindowRect(child, &now);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&now), 2);
        const int x = across.linear ? across.Pixels(control.x) : now.left;
        const int y = down.linear ? down.Pixels(control.y) : now.top;
        const int cx = across.linear ? across.Pixels(control.cx) : now.right - now.left;
        const int cy = down.linear ? down.Pixels(control.cy) : now.bottom - now.top;
        // A picture or icon is as large as its image.
        const bool image = control.kind == ControlKind::Bitmap || control.kind == ControlKind::Icon;
        SetWindowPos(child, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (image ? SWP_NOSIZE : 0));
    }

    RECT client{};
    GetClientRect(dialog, &client);
    // The template's size is the client area; the frame is added around it.
    RECT frame{0, 0, across.linear ? across.Pixels(dialogTemplate.cx) : client.right,
               down.linear ? down.Pixels(dialogTemplate.cy) : client.bottom};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT window{};
    GetWindowRect(dialog, &window);
    int left = window.left;
    int top = window.top;
    RECT work{};
    if ((dialogTemplate.flags & kDlgCenter) && SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
        left = work.left + ((work.right - work.left) - width) / 2;
        top = work.top + ((work.bottom - work.top) - height) / 2;
        // A dialog larger than the work area would start outside it; this keeps its top left
        // corner visible.
        if (left < work.left) left = work.left;
        if (top < work.top) top = work.top;
    }
    SetWindowPos(dialog, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace setup::win32
