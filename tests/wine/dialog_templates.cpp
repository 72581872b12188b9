// Builds every dialog template with the Win32 backend, creates the dialog under Wine and
// compares the real windows with the template: caption, styles, size in dialog units, and
// each control's class, id, styles, text, place, enabled state and image; the default
// button; and the program's string, icon, bitmap, manifest and version resources.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ProbeCheck.h"
#include "platform/win32/DialogTemplateBuilder.h"
#include "res/Strings.h"
#include "res/Templates.h"

using namespace setup;
using namespace setup::win32;

namespace {

// Only failures are printed: the controls of every template are checked one by one.
void Check(bool ok, const std::string& what) {
    if (!ok) probe::Check(ok, what);
}

INT_PTR CALLBACK QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

std::string TextOf(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassName(HWND window) {
    char name[128] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

RECT DialogUnits(HWND dialog, int x, int y, int cx, int cy) {
    RECT r{x, y, x + cx, y + cy};
    MapDialogRect(dialog, &r);
    return r;
}

// What each kind of control must become, stated here on its own rather than taken from the
// backend: the class, the style bits of its kind, and the flags every control may carry.
struct Expected {
    const char* className;
    DWORD typeMask;
    DWORD typeBits;
};

Expected ExpectedKind(const ControlTemplate& c) {
    const unsigned f = c.flags;
    switch (c.kind) {
        case ControlKind::PushButton:
            return {"Button", BS_TYPEMASK, static_cast<DWORD>((f & kDefault) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)};
        case ControlKind::RadioButton: return {"Button", BS_TYPEMASK, BS_AUTORADIOBUTTON};
        case ControlKind::GroupBox: return {"Button", BS_TYPEMASK, BS_GROUPBOX};
        case ControlKind::StaticText:
            return {"Static", SS_TYPEMASK | SS_NOPREFIX | SS_CENTERIMAGE,
                    static_cast<DWORD>(SS_LEFT | ((f & kNoPrefix) ? SS_NOPREFIX : 0) |
                                       ((f & kCenterImage) ? SS_CENTERIMAGE : 0))};
        case ControlKind::Icon:
        case ControlKind::Bitmap:
            return {"Static", SS_TYPEMASK | SS_CENTERIMAGE | SS_REALSIZEIMAGE,
                    static_cast<DWORD>((c.kind == ControlKind::Icon ? SS_ICON : SS_BITMAP) |
                                       ((f & kCenterImage) ? SS_CENTERIMAGE : 0) |
                                       ((f & kRealSize) ? SS_REALSIZEIMAGE : 0))};
        case ControlKind::ListView:
            // Report view without header, sorted, selection always shown, no label wrap,
            // auto-arrange, several rows selectable.
            return {"SysListView32",
                    LVS_TYPEMASK | LVS_NOCOLUMNHEADER | LVS_SORTASCENDING | LVS_SHOWSELALWAYS | LVS_NOLABELWRAP |
                        LVS_AUTOARRANGE | LVS_SINGLESEL,
                    LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SORTASCENDING | LVS_SHOWSELALWAYS | LVS_NOLABELWRAP |
                        LVS_AUTOARRANGE};
        case ControlKind::Edit:
            return {"Edit", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL,
                    static_cast<DWORD>(((f & kMultiLine) ? ES_MULTILINE : 0) | ((f & kReadOnly) ? ES_READONLY : 0) |
                                       ((f & kAutoVScroll) ? ES_AUTOVSCROLL : 0) |
                                       ((f & kAutoHScroll) ? ES_AUTOHSCROLL : 0) | ((f & kVScroll) ? WS_VSCROLL : 0) |
                                       ((f & kHScroll) ? WS_HSCROLL : 0))};
        case ControlKind::Progress: return {"msctls_progress32", 0, 0};
    }
    return {"", 0, 0};
}

DWORD ExpectedCommonStyle(unsigned f) {
    return WS_CHILD | ((f & kGroup) ? WS_GROUP : 0) | ((f & kTabStop) ? WS_TABSTOP : 0) |
           ((f & kDisabled) ? WS_DISABLED : 0);
}

void CheckControl(HWND dialog, HWND window, const ControlTemplate& control, const std::string& where) {
    const Expected expected = ExpectedKind(control);
    Check(lstrcmpiA(ClassName(window).c_str(), expected.className) == 0,
          where + ": class " + ClassName(window) + ", expected " + expected.className);
    Check(GetDlgCtrlID(window) == (control.id & 0xFFFF), where + ": id " + std::to_string(GetDlgCtrlID(window)));

    const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE));
    const DWORD mask = WS_CHILD | WS_GROUP | WS_TABSTOP | WS_DISABLED | expected.typeMask;
    const DWORD wanted = ExpectedCommonStyle(control.flags) | expected.typeBits;
    char styles[96];
    std::snprintf(styles, sizeof styles, ": style %08lx, expected %08lx (mask %08lx)", style & mask, wanted, mask);
    Check((style & mask) == wanted, where + styles);
    // A border may become a sunken or static edge, as the dialog and the progress bar make it.
    const bool bordered = (style & WS_BORDER) || (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
    char edges[64];
    std::snprintf(edges, sizeof edges, ": border (style %08lx, extended %08lx)", style, exStyle);
    // The themed progress bar draws a frame of its own and drops the edge it was given.
    if (control.kind != ControlKind::Progress) Check(bordered == ((control.flags & kBorder) != 0), where + edges);
    Check(((exStyle & WS_EX_TRANSPARENT) != 0) == ((control.flags & kTransparent) != 0), where + ": transparency");
    Check(IsWindowEnabled(window) == !(control.flags & kDisabled), where + ": enabled state");

    RECT actual;
    GetWindowRect(window, &actual);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
    // The dialog manager converts the place and the size each on its own.
    const RECT place = DialogUnits(dialog, control.x, control.y, 0, 0);
    const RECT size = DialogUnits(dialog, 0, 0, control.cx, control.cy);
    Check(actual.left == place.left && actual.top == place.top, where + ": position");
    const bool sameWidth = actual.right - actual.left == size.right;
    const bool sameSize = sameWidth && actual.bottom - actual.top == size.bottom;

    if (control.kind == ControlKind::Bitmap) {
        const auto bitmap = reinterpret_cast<HBITMAP>(SendMessageA(window, STM_GETIMAGE, IMAGE_BITMAP, 0));
        BITMAP info{};
        Check(bitmap && GetObjectA(bitmap, sizeof info, &info) && info.bmWidth == 150 && info.bmHeight == 186,
              where + ": bitmap " + std::to_string(control.resourceId) + " of 150 x 186 pixels");
    } else if (control.kind == ControlKind::Icon) {
        Check(SendMessageA(window, STM_GETICON, 0, 0) != 0, where + ": icon " + std::to_string(control.resourceId));
        // A centred icon keeps the control's size; otherwise the control takes the icon's.
        if (control.flags & kCenterImage) Check(sameSize, where + ": size");
    } else {
        Check(sameSize, where + ": size");
        Check(TextOf(window) == control.text, where + ": text \"" + TextOf(window) + "\"");
    }
}

void CheckDialog(const DialogTemplate& t) {
    const std::string name = "dialog " + std::to_string(t.id);
    const DialogTemplateBuilder built(t);
    HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), built.Get(), nullptr, &QuietProc, 0);
    Check(dialog != nullptr, name + ": created");
    if (!dialog) return;

    Check(TextOf(dialog) == (t.caption ? t.caption : ""), name + ": caption");
    const DWORD style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE));
    Check((style & WS_POPUP) != 0, name + ": popup");
    Check(((style & WS_CAPTION) == WS_CAPTION) == (t.caption != nullptr), name + ": caption bar");
    Check(((style & WS_SYSMENU) != 0) == ((t.flags & kDlgSysMenu) != 0), name + ": system menu");
    Check(((exStyle & WS_EX_DLGMODALFRAME) != 0) == ((t.flags & kDlgModalFrame) != 0), name + ": modal frame");
    Check(((exStyle & WS_EX_APPWINDOW) != 0) == ((t.flags & kDlgAppWindow) != 0), name + ": task bar");
    Check(((style & WS_VISIBLE) != 0) == ((t.flags & kDlgVisible) != 0), name + ": visible when created");

    if (t.flags & kDlgCenter) {
        RECT frame, work;
        GetWindowRect(dialog, &frame);
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        Check(std::abs((frame.left + frame.right) - (work.left + work.right)) <= 2 &&
                  std::abs((frame.top + frame.bottom) - (work.top + work.bottom)) <= 2,
              name + ": centred on the screen");
    }

    RECT client;
    GetClientRect(dialog, &client);
    const RECT wanted = DialogUnits(dialog, 0, 0, t.cx, t.cy);
    Check(client.right == wanted.right && client.bottom == wanted.bottom, name + ": client size");
    // The font of the template: 8-point MS Sans Serif gives a dialog unit base far from the
    // system font's; a missing DS_SETFONT would show here as the wrong size.
    const auto font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    LOGFONTA logFont{};
    Check(font && GetObjectA(font, sizeof logFont, &logFont) && lstrcmpiA(logFont.lfFaceName, t.fontName) == 0,
          name + ": font " + logFont.lfFaceName);

    size_t index = 0;
    int defaultId = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT), ++index) {
        if (index >= t.controls.size()) break;
        const ControlTemplate& control = t.controls[index];
        CheckControl(dialog, child, control, name + " control #" + std::to_string(index) + " (id " +
                                                 std::to_string(control.id) + ")");
        if (control.flags & kDefault) defaultId = control.id;
    }
    Check(index == t.controls.size(), name + ": " + std::to_string(index) + " controls, expected " +
                                          std::to_string(t.controls.size()));
    const LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    if (defaultId) Check(HIWORD(def) == DC_HASDEFID && LOWORD(def) == defaultId, name + ": default button");
    DestroyWindow(dialog);
}

void CheckResources() {
    const HMODULE self = GetModuleHandleA(nullptr);
    char text[256] = {};
    LoadStringA(self, IDS_ABOUTBOX, text, sizeof text);
    Check(std::strcmp(text, STR_ABOUTBOX) == 0, std::string("string 101: ") + text);
    LoadStringA(self, IDS_BROWSE_TITLE, text, sizeof text);
    Check(std::strcmp(text, STR_BROWSE_TITLE) == 0, std::string("string 102: ") + text);
    for (int size : {32, 16}) {
        HICON icon = static_cast<HICON>(LoadImageA(self, MAKEINTRESOURCEA(IDI_SETUP), IMAGE_ICON, size, size, 0));
        ICONINFO info{};
        BITMAP bitmap{};
        Check(icon && GetIconInfo(icon, &info) && GetObjectA(info.hbmMask, sizeof bitmap, &bitmap) &&
                  bitmap.bmWidth == size,
              "icon 102 at " + std::to_string(size) + " pixels");
    }
    Check(FindResourceA(self, MAKEINTRESOURCEA(IDB_SIDE_PICTURE), MAKEINTRESOURCEA(2)) != nullptr, "bitmap 164");
    Check(FindResourceA(self, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)) != nullptr, "manifest");
    // The manifest asks for the common controls of version 6: the library comes from their
    // side-by-side assembly.
    char library[MAX_PATH] = {};
    GetModuleFileNameA(GetModuleHandleA("comctl32.dll"), library, sizeof library);
    CharLowerA(library);
    Check(std::strstr(library, "common-controls") && std::strstr(library, "_6.0."),
          std::string("common controls of version 6: ") + library);
    Check(FindResourceA(self, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16)) != nullptr, "version information");
}

}  // namespace

int main() {
    std::printf("ANSI code page %u\n", GetACP());
    Check(GetACP() == 1252, "the ANSI code page is 1252");
    INITCOMMONCONTROLSEX init{sizeof init, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&init);
    for (const DialogTemplate& t : AllDialogTemplates()) CheckDialog(t);
    CheckResources();
    return probe::Report();
}
