#pragma once
// The dialog templates as data: the one description of every dialog that the Windows,
// terminal and scripted backends all build their windows from.
#include <cstddef>
#include <span>

#include "res/ResourceIds.h"

namespace setup {

enum class ControlKind {
    PushButton,
    RadioButton,  // automatic radio button
    StaticText,
    GroupBox,
    Icon,         // static icon; resourceId names the icon
    Bitmap,       // static picture; resourceId names the bitmap
    ListView,
    Edit,
    Progress,
};

// Control flags.
enum : unsigned {
    kDefault = 1u << 0,       // the default push button
    kGroup = 1u << 1,         // starts a group
    kTabStop = 1u << 2,
    kDisabled = 1u << 3,
    kNoPrefix = 1u << 4,      // static text without ampersand processing
    kCenterImage = 1u << 5,   // icon/picture centred; text vertically centred
    kRealSize = 1u << 6,      // image shown at its own size
    kTransparent = 1u << 7,
    kBorder = 1u << 8,
    kMultiLine = 1u << 9,
    kReadOnly = 1u << 10,
    kVScroll = 1u << 11,
    kHScroll = 1u << 12,
    kAutoVScroll = 1u << 13,
    kAutoHScroll = 1u << 14,
    kReportNoHeader = 1u << 15,  // list view: report view without column header
    kSortAscending = 1u << 16,
    kShowSelAlways = 1u << 17,
    kNoLabelWrap = 1u << 18,
    kAutoArrange = 1u << 19,
};

// Dialog flags.
enum : unsigned {
    kDlgVisible = 1u << 0,
    kDlgCaption = 1u << 1,
    kDlgSysMenu = 1u << 2,
    kDlgModalFrame = 1u << 3,
    kDlgCenter = 1u << 4,
    kDlgAppWindow = 1u << 5,     // shown in the task bar
    kDlgSetForeground = 1u << 6,
};

struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text;  // Windows-1252; "\n" is a line break
    short x, y, cx, cy;  // dialog units
    unsigned flags;
    int resourceId;  // icon or bitmap id, 0 otherwise
};

struct DialogTemplate {
    int id;
    const char* caption;  // null for a dialog without caption
    short cx, cy;         // dialog units
    unsigned flags;
    const char* fontName;
    int fontSize;
    std::span<const ControlTemplate> controls;
};

// The template of a dialog id; null when there is none.
const DialogTemplate* FindDialogTemplate(int id);
std::span<const DialogTemplate> AllDialogTemplates();

// A string resource's text; null when there is none.
const char* FindStringResource(int id);

}  // namespace setup
