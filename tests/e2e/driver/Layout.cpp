/*
 * Measures a dialog's visible controls into a DialogLayout and turns such records into lists of
 * complaints, where an empty list means agreement. MeasureLayout takes the record from the live
 * window; LayoutFaults judges it on its own, asking the window again just for its place on the
 * screen. FormatLayout and ParseLayout carry a record through text without its styles and
 * captions, so a parsed layout serves as the reference of ScaleFaults but gives the text checks
 * nothing to measure. Malformed text throws Failure, while layout differences are collected and
 * returned.
 */
#include "Layout.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "Program.h"
#include "Text.h"

namespace e2e {
namespace {

std::string Describe(const ControlBox& c) {
    std::string what = "control " + std::to_string(c.id) + " (" + c.className;
    if (!c.text.empty()) what += " \"" + Printable(c.text.size() > 30 ? c.text.substr(0, 30) + "..." : c.text) + "\"";
    return what + ")";
}

std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Controls that touch in dialog units may share a pixel row or column after rounding to
// pixels at 96 DPI, and that pixel scaled at a higher DPI; only more than that is an overlap.
bool Overlap(const RECT& a, const RECT& b, int dpi) {
    // Integer division rounds the scale up: 96 DPI allows 1 shared pixel, 120 and 144 DPI allow 2.
    const LONG shared = (dpi + 95) / 96;
    // Negative when the rectangles lie apart, so the comparison below needs no separate test for
    // that.
    const LONG across = std::min(a.right, b.right) - std::max(a.left, b.left);
    const LONG down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return across > shared && down > shared;
}

DWORD ButtonType(const ControlBox& c) { return c.style & BS_TYPEMASK; }

bool IsButton(const ControlBox& c) { return c.className == "Button"; }
bool IsGroupBox(const ControlBox& c) { return IsButton(c) && ButtonType(c) == BS_GROUPBOX; }
bool IsStaticText(const ControlBox& c) {
    const DWORD type = c.style & SS_TYPEMASK;
    return c.className == "Static" && (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT ||
                                       type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE);
}

// The text as a button draws it: "&&" is an ampersand, a lone "&" underlines the next letter.
std::string WithoutPrefix(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Steps over the "&" and copies whatever follows it, even a second "&"; a lone "&" at the
        // very end stays. "Save && &Exit" becomes "Save & Exit".
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// The blank columns at the right of the text's last glyph, which the text's width counts but
// which need not fit into the control.
int TrailingBlank(HDC dc, const std::string& text) {
    if (text.empty()) return 0;
    const auto last = static_cast<unsigned char>(text.back());
    ABC abc{};
    // The call works with TrueType fonts; when it fails, no blank is deducted and the full width
    // counts.
    if (!GetCharABCWidthsA(dc, last, last, &abc)) return 0;
    return abc.abcC > 0 ? static_cast<int>(abc.abcC) : 0;
}

SIZE SingleLine(HDC dc, const std::string& text) {
    RECT r{0, 0, 0, 0};
    // DT_NOPREFIX because the caller has already resolved the ampersands; a second pass would
    // swallow a literal one.
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// The fault of one control's text, empty when it fits.
std::string TextFault(HDC dc, const ControlBox& c, int dpi) {
    if (c.text.empty()) return {};
    const int width = c.rect.right - c.rect.left;
    const int height = c.rect.bottom - c.rect.top;
    // The allowances below are pixels at 96 DPI. At 144 DPI a group box's 16 becomes 24, and a
    // check box's 13 and 4 become 20 and 6, as MulDiv rounds 19.5 up.
    const auto scaled = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
    if (IsStaticText(c)) {
        // As the static control draws it: word-wrapped into its width.
        RECT r{0, 0, width, 0};
        // With DT_CALCRECT the text wraps at the given width and the height grows, but a single
        // word wider than the control widens the rectangle. Too many lines thus show up as height,
        // an unbreakable word as width.
        UINT format = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
        if (c.style & SS_NOPREFIX) format |= DT_NOPREFIX;
        DrawTextA(dc, c.text.c_str(), static_cast<int>(c.text.size()), &r, format);
        if (r.right - r.left - TrailingBlank(dc, c.text) > width || r.bottom - r.top > height)
            return Describe(c) + ": its text needs " + std::to_string(r.right - r.left) + "x" +
                   std::to_string(r.bottom - r.top) + " pixels, the control has " + std::to_string(width) + "x" +
                   std::to_string(height);
        return {};
    }
    if (!IsButton(c)) return {};
    const std::string shown = WithoutPrefix(c.text);
    const SIZE text = SingleLine(dc, shown);
    int needWidth = text.cx - TrailingBlank(dc, shown);
    int needHeight = text.cy;
    switch (ButtonType(c)) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
            // The frame and the focus rectangle inside it.
            needWidth += 2 * (GetSystemMetrics(SM_CXEDGE) + 2);
            // The height counts the two edges but not the focus rectangle: with edge metrics of 2,
            // a push button needs 8 extra pixels across and 4 down.
            needHeight += 2 * GetSystemMetrics(SM_CYEDGE);
            break;
        case BS_GROUPBOX:
            // The caption sits in the top frame line, indented from both corners.
            needWidth += scaled(16);
            needHeight = text.cy;
            break;
        default:
            // Radio buttons and check boxes: the box, a gap, the text.
            needWidth += scaled(13) + scaled(4);
            break;
    }
    if (needWidth > width || needHeight > height)
        return Describe(c) + ": its text needs " + std::to_string(needWidth) + "x" + std::to_string(needHeight) +
               " pixels, the control has " + std::to_string(width) + "x" + std::to_string(height);
    return {};
}

}  // namespace

int ScreenDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// Visits direct children in sibling order, from the top of the Z order. ScaleFaults pairs controls
// by this order, so a different walk would no longer match recorded layouts.
DialogLayout MeasureLayout(HWND dialog) {
    DialogLayout layout;
    layout.dpi = ScreenDpi();
    RECT client{};
    GetClientRect(dialog, &client);
    layout.client = SIZE{client.right, client.bottom};
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // Also false for each child of a hidden dialog, so the dialog must be showing to yield
        // controls.
        if (!IsWindowVisible(child)) continue;
        ControlBox c;
        // The cast folds 65535 and -1 into the same id, -1, the usual one of static controls.
        c.id = static_cast<short>(GetDlgCtrlID(child));
        c.className = ClassOf(child);
        c.style = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
        GetWindowRect(child, &c.rect);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&c.rect), 2);
        const bool hasImage = c.className == "Static" && !IsStaticText(c);
        // Left empty for images and edit fields, which makes TextFault skip them: an image's
        // window text is not drawn, and an edit's content can scroll.
        if (!hasImage && c.className != "Edit") c.text = WindowText(child);
        if (c.className == WC_LISTVIEWA)
            for (int i = 0;; ++i) {
                const auto width = static_cast<int>(SendTo(child, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
                // The message answers 0 for a column that does not exist, which ends the loop, as
                // a column of width 0 does; the index limit caps it at 64 columns.
                if (width <= 0 || i > 63) break;
                c.columns.push_back(width);
            }
        layout.controls.push_back(c);
    }
    return layout;
}

std::vector<std::string> LayoutFaults(HWND dialog, const DialogLayout& layout, int points, const std::string& face) {
    std::vector<std::string> faults;
    const RECT client{0, 0, layout.client.cx, layout.client.cy};

    // The dialog on the screen.
    RECT window{};
    GetWindowRect(dialog, &window);
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (!Inside(window, screen))
        faults.push_back("the dialog (" + RectText(window) + ") does not fit on the screen (" + RectText(screen) + ")");

    for (size_t i = 0; i < layout.controls.size(); ++i) {
        const ControlBox& a = layout.controls[i];
        if (!Inside(a.rect, client))
            faults.push_back(Describe(a) + " at " + RectText(a.rect) + " is cut off by the dialog's client area " +
                             RectText(client));
        for (size_t j = i + 1; j < layout.controls.size(); ++j) {
            const ControlBox& b = layout.controls[j];
            if (!Overlap(a.rect, b.rect, layout.dpi)) continue;
            // A group box frames the controls inside it.
            if ((IsGroupBox(a) && Inside(b.rect, a.rect)) || (IsGroupBox(b) && Inside(a.rect, b.rect))) continue;
            faults.push_back(Describe(a) + " at " + RectText(a.rect) + " overlaps " + Describe(b) + " at " +
                             RectText(b.rect));
        }
        if (a.className == WC_LISTVIEWA && !a.columns.empty()) {
            int total = 0;
            for (int width : a.columns) total += width;
            // Inside the list's border, without a horizontal scroll bar.
            const int inner = a.rect.right - a.rect.left - 2 * GetSystemMetrics(SM_CXEDGE);
            // With an edge of 2 pixels a list 200 wide offers 196: columns of 100 and 96 fit, 100
            // and 97 do not.
            if (total > inner)
                faults.push_back(Describe(a) + ": its columns take " + std::to_string(total) + " pixels, the list has " +
                                 std::to_string(inner));
        }
    }

    LOGFONTA font{};
    // A negative height asks for the character height, without internal leading, which is what a
    // point size means: 8 points give -11 at 96 DPI and -16 at 144 DPI.
    font.lfHeight = -MulDiv(points, layout.dpi, 72);
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = PROOF_QUALITY;
    lstrcpynA(font.lfFaceName, face.c_str(), LF_FACESIZE);
    const HFONT handle = CreateFontIndirectA(&font);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, handle);
    for (const ControlBox& c : layout.controls) {
        const std::string fault = TextFault(dc, c, layout.dpi);
        if (!fault.empty()) faults.push_back(fault);
    }
    // The font has to leave the DC first, since a font must not be deleted while it is selected.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(handle);
    return faults;
}

// Columns come last and without a count, and words are split at blanks, so a class name containing
// a blank would not survive ParseLayout. "control 5 SysListView32 10 20 300 100 120 80" is a list
// at 10,20, sized 300x100, with columns of 120 and 80.
std::string FormatLayout(const DialogLayout& layout) {
    std::ostringstream out;
    out << "dpi " << layout.dpi << "\n";
    out << "client " << layout.client.cx << " " << layout.client.cy << "\n";
    for (const ControlBox& c : layout.controls) {
        out << "control " << c.id << " " << c.className << " " << c.rect.left << " " << c.rect.top << " "
            << c.rect.right - c.rect.left << " " << c.rect.bottom - c.rect.top;
        for (int width : c.columns) out << " " << width;
        out << "\n";
    }
    return out.str();
}

DialogLayout ParseLayout(const std::string& text) {
    DialogLayout layout;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "dpi") {
            words >> layout.dpi;
        } else if (kind == "client") {
            words >> layout.client.cx >> layout.client.cy;
        } else if (kind == "control") {
            ControlBox c;
            int x = 0, y = 0, w = 0, h = 0;
            words >> c.id >> c.className >> x >> y >> w >> h;
            c.rect = RECT{x, y, x + w, y + h};
            for (int width; words >> width;) c.columns.push_back(width);
            layout.controls.push_back(c);
        } else if (!kind.empty()) {
            throw Failure{"not a layout line: " + line};
        }
        // The column loop ends with a failed read even on a good line, but then the line is used
        // up and eof is set. A failure with characters left, such as a "?" where a number belongs,
        // is malformed.
        if (words.fail() && !words.eof()) throw Failure{"not a layout line: " + line};
    }
    // This value becomes the divisor when the layout is the reference in ScaleFaults, so zero or
    // less is refused here.
    if (layout.dpi <= 0) throw Failure{"a layout without its DPI"};
    return layout;
}

std::vector<std::string> ScaleFaults(const DialogLayout& reference, const DialogLayout& layout, int tolerance) {
    std::vector<std::string> faults;
    // From 96 to 144 DPI, 100 pixels become 150; with a tolerance of 2, anything from 148 to 152
    // passes.
    const auto scaled = [&](int pixels) { return MulDiv(pixels, layout.dpi, reference.dpi); };
    const auto compare = [&](const std::string& what, int expectedAtReference, int actual) {
        const int expected = scaled(expectedAtReference);
        if (std::abs(actual - expected) > tolerance)
            faults.push_back(what + " is " + std::to_string(actual) + " pixels, expected " + std::to_string(expected) +
                             " (" + std::to_string(expectedAtReference) + " at " + std::to_string(reference.dpi) +
                             " DPI) within " + std::to_string(tolerance));
    };
    compare("the dialog's client width", reference.client.cx, layout.client.cx);
    compare("the dialog's client height", reference.client.cy, layout.client.cy);
    if (reference.controls.size() != layout.controls.size()) {
        faults.push_back("the dialog shows " + std::to_string(layout.controls.size()) + " controls, at " +
                         std::to_string(reference.dpi) + " DPI it showed " + std::to_string(reference.controls.size()));
        // Controls are paired by index, so after one extra control the rest would be compared with
        // the wrong partners.
        return faults;
    }
    for (size_t i = 0; i < layout.controls.size(); ++i) {
        const ControlBox& r = reference.controls[i];
        const ControlBox& c = layout.controls[i];
        const std::string name = "control " + std::to_string(c.id) + " (" + c.className + ")";
        if (r.id != c.id || r.className != c.className) {
            faults.push_back(name + " stands where control " + std::to_string(r.id) + " (" + r.className + ") stood");
            continue;
        }
        compare(name + ": left", r.rect.left, c.rect.left);
        compare(name + ": top", r.rect.top, c.rect.top);
        // Sizes are compared instead of right and bottom edges, so a control that merely moved is
        // reported for its place and not for its size.
        compare(name + ": width", r.rect.right - r.rect.left, c.rect.right - c.rect.left);
        compare(name + ": height", r.rect.bottom - r.rect.top, c.rect.bottom - c.rect.top);
        if (r.columns.size() != c.columns.size()) {
            faults.push_back(name + " has " + std::to_string(c.columns.size()) + " columns, expected " +
                             std::to_string(r.columns.size()));
            continue;
        }
        for (size_t k = 0; k < c.columns.size(); ++k)
            compare(name + ": column " + std::to_string(k) + " width", r.columns[k], c.columns[k]);
    }
    return faults;
}

}  // namespace e2e
