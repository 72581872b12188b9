/*
 * Lays out a dialog description as the in-memory template that Windows' indirect dialog functions
 * read. The StyleOf functions translate the portable flags into window styles; the constructor
 * then appends the dialog header, and AddControl one item per control. Everything ends up in
 * m_words through AddWord, and since the format has no field names or offsets, the order of those
 * calls is the format: a word too many or too few shifts all that follows.
 */
#include "platform/win32/DialogTemplateBuilder.h"

#include <commctrl.h>

#include <cstring>

namespace setup::win32 {
namespace {

// Ordinals by which a dialog template names the predefined window classes, written after a 0xFFFF
// word in place of a class name.
constexpr WORD kAtomButton = 0x0080;
constexpr WORD kAtomEdit = 0x0081;
constexpr WORD kAtomStatic = 0x0082;

// Every control is a visible child of the dialog; the flags handled here mean the same for all
// kinds, while the others are read per kind in StyleOfControl.
DWORD CommonControlStyle(unsigned flags) {
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (flags & kGroup) style |= WS_GROUP;
    if (flags & kTabStop) style |= WS_TABSTOP;
    if (flags & kDisabled) style |= WS_DISABLED;
    if (flags & kBorder) style |= WS_BORDER;
    return style;
}

DWORD StaticImageStyle(unsigned flags) {
    DWORD style = 0;
    if (flags & kCenterImage) style |= SS_CENTERIMAGE;
    if (flags & kRealSize) style |= SS_REALSIZEIMAGE;
    return style;
}

}  // namespace

ControlStyle StyleOfControl(const ControlTemplate& control) {
    const unsigned f = control.flags;
    // The atom starts at 0 and stays so for classes without a predefined ordinal (list view,
    // progress bar); AddControl then writes the class name instead.
    ControlStyle result{"", 0, CommonControlStyle(f), 0};
    if (f & kTransparent) result.exStyle |= WS_EX_TRANSPARENT;
    switch (control.kind) {
        case ControlKind::PushButton:
            result.className = "Button";
            result.atom = kAtomButton;
            // The button types are alternative values of one field in the style, not independent
            // bits, so each kind adds exactly one of them.
            result.style |= (f & kDefault) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
            break;
        case ControlKind::RadioButton:
            result.className = "Button";
            result.atom = kAtomButton;
            result.style |= BS_AUTORADIOBUTTON;
            break;
        case ControlKind::GroupBox:
            result.className = "Button";
            result.atom = kAtomButton;
            result.style |= BS_GROUPBOX;
            break;
        case ControlKind::StaticText:
            result.className = "Static";
            result.atom = kAtomStatic;
            result.style |= SS_LEFT;
            if (f & kNoPrefix) result.style |= SS_NOPREFIX;
            if (f & kCenterImage) result.style |= SS_CENTERIMAGE;
            break;
        case ControlKind::Icon:
            result.className = "Static";
            result.atom = kAtomStatic;
            result.style |= SS_ICON | StaticImageStyle(f);
            break;
        case ControlKind::Bitmap:
            result.className = "Static";
            result.atom = kAtomStatic;
            result.style |= SS_BITMAP | StaticImageStyle(f);
            break;
        case ControlKind::ListView:
            // The common controls classes must be registered before the dialog is created, or
            // Windows cannot create it.
            result.className = WC_LISTVIEWA;
            // Without this flag the style stays at LVS_ICON, whose value is 0.
            if (f & kReportNoHeader) result.style |= LVS_REPORT | LVS_NOCOLUMNHEADER;
            if (f & kSortAscending) result.style |= LVS_SORTASCENDING;
            if (f & kShowSelAlways) result.style |= LVS_SHOWSELALWAYS;
            if (f & kNoLabelWrap) result.style |= LVS_NOLABELWRAP;
            if (f & kAutoArrange) result.style |= LVS_AUTOARRANGE;
            break;
        case ControlKind::Edit:
            result.className = "Edit";
            result.atom = kAtomEdit;
            result.style |= ES_LEFT;
            if (f & kMultiLine) result.style |= ES_MULTILINE;
            if (f & kReadOnly) result.style |= ES_READONLY;
            if (f & kAutoVScroll) result.style |= ES_AUTOVSCROLL;
            if (f & kAutoHScroll) result.style |= ES_AUTOHSCROLL;
            if (f & kVScroll) result.style |= WS_VSCROLL;
            if (f & kHScroll) result.style |= WS_HSCROLL;
            break;
        case ControlKind::Progress:
            result.className = PROGRESS_CLASSA;
            break;
    }
    return result;
}

DWORD StyleOfDialog(const DialogTemplate& dialog) {
    const unsigned f = dialog.flags;
    DWORD style = WS_POPUP;
    // Must follow the same condition as the font fields in the constructor: this bit tells Windows
    // that a size and a face name come after the caption.
    if (dialog.fontName) style |= DS_SETFONT;
    if (f & kDlgVisible) style |= WS_VISIBLE;
    // Needs both the flag and a text; a caption without the flag is still written to the template
    // but gets no title bar.
    if (dialog.caption && (f & kDlgCaption)) style |= WS_CAPTION;
    if (f & kDlgSysMenu) style |= WS_SYSMENU;
    if (f & kDlgModalFrame) style |= DS_MODALFRAME;
    if (f & kDlgCenter) style |= DS_CENTER;
    if (f & kDlgSetForeground) style |= DS_SETFOREGROUND;
    return style;
}

DWORD ExStyleOfDialog(const DialogTemplate& dialog) {
    return (dialog.flags & kDlgAppWindow) ? WS_EX_APPWINDOW : 0;
}

std::wstring WideFromCp1252(const char* text) {
    // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered here,
    // together with null.
    if (!text || !*text) return {};
    const int length = static_cast<int>(std::strlen(text));
    // The first call only measures and the second converts. As the length leaves out the
    // terminator, the result holds none either, and AddString writes its own.
    const int wideLength = MultiByteToWideChar(1252, 0, text, length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(1252, 0, text, length, wide.data(), wideLength);
    return wide;
}

DialogTemplateBuilder::DialogTemplateBuilder(const DialogTemplate& dialog) {
    AddDword(StyleOfDialog(dialog));
    AddDword(ExStyleOfDialog(dialog));
    // Windows reads exactly this many items, so it has to match the number of AddControl calls
    // below.
    AddWord(static_cast<WORD>(dialog.controls.size()));
    AddWord(0);  // x, y: DS_CENTER places the dialog
    AddWord(0);
    // Sizes and positions are in dialog units, which Windows scales by the dialog's font.
    AddWord(static_cast<WORD>(dialog.cx));
    AddWord(static_cast<WORD>(dialog.cy));
    AddWord(0);  // no menu
    AddWord(0);  // the standard dialog class
    // A null caption becomes a single zero word, which keeps the field in place.
    AddString(dialog.caption);
    if (dialog.fontName) {
        AddWord(static_cast<WORD>(dialog.fontSize));
        AddString(dialog.fontName);
    }
    for (const ControlTemplate& control : dialog.controls) AddControl(control);
}

void DialogTemplateBuilder::AddDword(DWORD value) {
    // Low word first, matching a little-endian DWORD in memory: 0x50010000 is added as 0x0000,
    // 0x5001.
    AddWord(LOWORD(value));
    AddWord(HIWORD(value));
}

void DialogTemplateBuilder::AddString(const char* cp1252Text) {
    for (wchar_t c : WideFromCp1252(cp1252Text)) AddWord(static_cast<WORD>(c));
    AddWord(0);
}

void DialogTemplateBuilder::AlignToDword() {
    // Two words make a DWORD, so an odd count gets one zero word: 13 become 14. This counts from
    // the start of m_words, so the buffer handed to Windows must itself start on a DWORD boundary.
    if (m_words.size() % 2 != 0) AddWord(0);
}

void DialogTemplateBuilder::AddControl(const ControlTemplate& control) {
    const ControlStyle style = StyleOfControl(control);
    // Each item must start on a DWORD boundary, and the strings before it can end on either word.
    // Padding goes in front of the item, so the last one gets none after it.
    AlignToDword();
    // Style before extended style is the order of the plain template; the extended form
    // (DLGTEMPLATEEX) has them the other way round.
    AddDword(style.style);
    AddDword(style.exStyle);
    AddWord(static_cast<WORD>(control.x));
    AddWord(static_cast<WORD>(control.y));
    AddWord(static_cast<WORD>(control.cx));
    AddWord(static_cast<WORD>(control.cy));
    AddWord(static_cast<WORD>(control.id));  // -1 becomes 0xFFFF, as in a resource script
    if (style.atom) {
        AddWord(0xFFFF);
        AddWord(style.atom);
    } else {
        AddString(style.className);
    }
    if (control.kind == ControlKind::Icon || control.kind == ControlKind::Bitmap) {
        // The image is named by its resource ordinal; the dialog manager loads it from the
        // module handed to DialogBoxIndirectParamA.
        AddWord(0xFFFF);
        // The 0xFFFF marks the next word as an ordinal, not text, so there is no terminator and
        // control.text is not used for images.
        AddWord(static_cast<WORD>(control.resourceId));
    } else {
        AddString(control.text);
    }
    // This word is the byte count of the creation data and is required even when there is none.
    AddWord(0);  // no creation data
}

}  // namespace setup::win32
