#include "platform/win32/ScaledPictures.h"

#include <algorithm>

#include "platform/win32/DisplayScale.h"

namespace setup::win32 {
namespace {

// The format of the pixels: 32 bits each, the top row first.
BITMAPINFO TopRowFirst(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The pixels of a bitmap resource, or none when it cannot be loaded.
Pixels LoadPixels(HINSTANCE module, int resourceId) {
    Pixels pixels;
    const auto bitmap = static_cast<HBITMAP>(
        LoadImageA(module, MAKEINTRESOURCEA(resourceId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap) return pixels;
    BITMAP info{};
    if (GetObjectA(bitmap, sizeof info, &info) && info.bmWidth > 0 && info.bmHeight > 0) {
        BITMAPINFO request = TopRowFirst(info.bmWidth, info.bmHeight);
        std::vector<DWORD> data(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight));
        const HDC screen = GetDC(nullptr);
        const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), data.data(), &request,
                                   DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        if (rows == info.bmHeight) pixels = Pixels{info.bmWidth, info.bmHeight, std::move(data)};
    }
    DeleteObject(bitmap);
    return pixels;
}

// The size of a bitmap resource; false when it cannot be loaded.
bool ResourceSize(HINSTANCE module, int resourceId, SIZE& size) {
    const auto bitmap = static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCEA(resourceId), IMAGE_BITMAP, 0, 0, 0));
    if (!bitmap) return false;
    BITMAP info{};
    const bool ok = GetObjectA(bitmap, sizeof info, &info) != 0;
    DeleteObject(bitmap);
    size = SIZE{info.bmWidth, info.bmHeight};
    return ok && info.bmWidth > 0 && info.bmHeight > 0;
}

// A bitmap of the screen's format holding the pixels, as the dialog manager loads a picture
// from the template: it draws as fast as that one, and the static control of every version
// shows it as it is (it has no alpha channel to blend).
HBITMAP MakeBitmap(const Pixels& pixels) {
    const BITMAPINFO info = TopRowFirst(pixels.width, pixels.height);
    const HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, pixels.width, pixels.height);
    if (bitmap && SetDIBits(screen, bitmap, 0, static_cast<UINT>(pixels.height), pixels.data.data(), &info,
                            DIB_RGB_COLORS) != pixels.height) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// The share of each source pixel in each target pixel along one axis: for target pixel t,
// the source interval [t * from / to, (t + 1) * from / to).
struct Tap {
    int source;
    double weight;
};

std::vector<std::vector<Tap>> AreaTaps(int from, int to) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
    const double ratio = static_cast<double>(from) / to;
    for (int t = 0; t < to; ++t) {
        const double begin = t * ratio;
        const double end = (t + 1) * ratio;
        for (int s = static_cast<int>(begin); s < from && s < end; ++s) {
            const double covered = std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s));
            if (covered > 0) taps[static_cast<size_t>(t)].push_back({s, covered / ratio});
        }
    }
    return taps;
}

// A display of 256 colours or fewer cannot show the blended colours of a scaled picture; it
// shows the 16-colour picture at its own size.
bool ShowsTrueColour() {
    const HDC screen = GetDC(nullptr);
    if (!screen) return false;
    const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    return bits > 8;
}

}  // namespace

int LargePictureOf(int resourceId) { return resourceId == IDB_SIDE_PICTURE ? IDB_SIDE_PICTURE_LARGE : 0; }

Pixels ScaleByAreaAverage(const Pixels& source, int width, int height) {
    Pixels target{width, height, std::vector<DWORD>(static_cast<size_t>(width) * static_cast<size_t>(height))};
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0) return target;
    const auto columns = AreaTaps(source.width, width);
    const auto rows = AreaTaps(source.height, height);
    // Across first, into one row of channel sums per source row; then down.
    std::vector<double> across(static_cast<size_t>(source.height) * static_cast<size_t>(width) * 3);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < width; ++x) {
            double* sum = &across[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
            for (const Tap& tap : columns[static_cast<size_t>(x)]) {
                const DWORD p = source.data[static_cast<size_t>(y) * static_cast<size_t>(source.width) +
                                            static_cast<size_t>(tap.source)];
                for (int c = 0; c < 3; ++c) sum[c] += tap.weight * ((p >> (8 * c)) & 0xFF);
            }
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double sum[3] = {0, 0, 0};
            for (const Tap& tap : rows[static_cast<size_t>(y)]) {
                const double* in =
                    &across[(static_cast<size_t>(tap.source) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
                for (int c = 0; c < 3; ++c) sum[c] += tap.weight * in[c];
            }
            DWORD p = 0;
            for (int c = 0; c < 3; ++c) {
                const int v = std::clamp(static_cast<int>(sum[c] + 0.5), 0, 255);
                p |= static_cast<DWORD>(v) << (8 * c);
            }
            target.data[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = p;
        }
    return target;
}


void ScaledPictures::Apply(HWND dialog, const DialogTemplate& dialogTemplate, int dpi) {
    if (dpi == kDesignDpi || !ShowsTrueColour()) return;
    const HINSTANCE module = GetModuleHandleA(nullptr);
    int index = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child && index < static_cast<int>(dialogTemplate.controls.size());
         child = GetWindow(child, GW_HWNDNEXT), ++index) {
        const ControlTemplate& control = dialogTemplate.controls[static_cast<size_t>(index)];
        if (control.kind != ControlKind::Bitmap) continue;
        const int large = LargePictureOf(control.resourceId);
        SIZE designSize{};
        if (!large || !ResourceSize(module, control.resourceId, designSize)) continue;
        const Pixels source = LoadPixels(module, large);
        if (source.data.empty()) continue;
        const HBITMAP bitmap =
            MakeBitmap(ScaleByAreaAverage(source, ScaleToDpi(designSize.cx, dpi), ScaleToDpi(designSize.cy, dpi)));
        if (!bitmap) continue;
        m_bitmaps.push_back(bitmap);
        // The control sizes itself to the new picture. The picture it loaded from the template
        // is no longer shown; nobody else deletes it.
        const auto previous = reinterpret_cast<HBITMAP>(
            SendMessageA(child, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
        if (previous && previous != bitmap) DeleteObject(previous);
    }
}

void ScaledPictures::Release() {
    for (HBITMAP bitmap : m_bitmaps) DeleteObject(bitmap);
    m_bitmaps.clear();
}

}  // namespace setup::win32
