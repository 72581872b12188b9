#pragma once
// The user-interface side of the seam: the window behind a dialog, message boxes,
// the counted busy cursor and the message pump. Each UI backend implements these.
#include <memory>
#include <string>

#include "res/ResourceIds.h"

namespace setup {

using WindowHandle = void*;
using IconHandle = void*;

// List-view item state bits and styles, with the values the Windows list view uses.
inline constexpr unsigned kItemFocused = 0x0001;
inline constexpr unsigned kItemSelected = 0x0002;
inline constexpr unsigned kItemStateImageMask = 0xF000;
inline constexpr unsigned kStateImageUnchecked = 0x1000;
inline constexpr unsigned kStateImageChecked = 0x2000;
inline constexpr unsigned kListExCheckBoxes = 0x0004;
inline constexpr unsigned kListExFullRowSelect = 0x0020;
inline constexpr int kColumnLeft = 0;
inline constexpr int kColumnRight = 1;

// System-menu command ids the backends deliver to OnSysCommand.
inline constexpr unsigned kSysCommandClose = 0xF060;

class CDialog;

// The window behind one CDialog while it runs. Control access is by id.
class IDialogWindow {
public:
    virtual ~IDialogWindow() = default;

    // Creates the window from its template, calls the host's OnInitDialog and, unless the
    // dialog ended during initialisation, runs the modal loop. Returns the dialog result.
    virtual int RunModal() = 0;
    virtual void EndDialog(int result) = 0;
    virtual void Show(bool show) = 0;
    virtual bool IsVisible() const = 0;
    virtual WindowHandle Handle() const = 0;
    virtual WindowHandle ParentHandle() const = 0;

    virtual void SetItemText(int id, const std::string& text) = 0;
    virtual std::string GetItemText(int id) const = 0;
    virtual void EnableItem(int id, bool enable) = 0;
    virtual bool IsItemEnabled(int id) const = 0;
    virtual void SetCheck(int id, bool checked) = 0;
    virtual bool GetCheck(int id) const = 0;

    // Appends a separator and an item to the system menu; false when there is no system menu.
    virtual bool AppendSystemMenuItem(unsigned commandId, const std::string& text) = 0;
    // Sets the icon as the window's big and small icon (WM_SETICON ICON_BIG, then ICON_SMALL).
    virtual void SetIcons(IconHandle icon) = 0;

    // List view (report view with check boxes).
    virtual void ListSetExtendedStyle(int id, unsigned mask, unsigned style) = 0;
    virtual void ListInsertColumn(int id, int column, const std::string& heading, int format, int width) = 0;
    // Inserts a row at the requested index; a sorted list puts it in label order. Returns its index.
    virtual int ListInsertItem(int id, int index, const std::string& text) = 0;
    virtual void ListSetItemText(int id, int item, int subItem, const std::string& text) = 0;
    virtual std::string ListGetItemText(int id, int item, int subItem) const = 0;
    virtual int ListGetItemCount(int id) const = 0;
    // item -1 means every row.
    virtual void ListSetItemState(int id, int item, unsigned state, unsigned mask) = 0;
    virtual unsigned ListGetItemState(int id, int item, unsigned mask) const = 0;

    // Progress bar with a full 32-bit range.
    virtual void ProgressSetRange(int id, int lower, int upper) = 0;
    virtual void ProgressSetStep(int id, int step) = 0;
    virtual void ProgressSetPos(int id, int pos) = 0;
    virtual void ProgressStepIt(int id) = 0;
};

// Application-wide user-interface services.
class IUserInterface {
public:
    virtual ~IUserInterface() = default;

    virtual std::unique_ptr<IDialogWindow> CreateDialogWindow(CDialog& host, int templateId) = 0;

    // The common message box: the text, an exclamation icon, one OK button, captioned with
    // the application title, modal to the active page.
    virtual void ShowMessage(const std::string& text) = 0;

    // Counted busy cursor: on raises the count, restore shows it again while the count is
    // positive, off lowers it and at 0 brings back the cursor from before.
    virtual void BeginWaitCursor() = 0;
    virtual void RestoreWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // Takes and dispatches every waiting message; returns as soon as the queue is empty.
    virtual void PumpMessages() = 0;

    // A string resource; empty when it does not exist.
    virtual std::string LoadText(int id) = 0;
    // An icon resource of the program; null when it does not exist.
    virtual IconHandle LoadIconResource(int id) = 0;
};

}  // namespace setup
