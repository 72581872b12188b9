#pragma once
// The real Windows dialog behind a CDialog: a modal DialogBoxIndirectParamA run whose dialog
// procedure hands initialisation, commands, system commands and list notifications to the host.
#include <windows.h>

#include <string>

#include "platform/Dialog.h"
#include "platform/Ui.h"
#include "platform/win32/PacedControls.h"
#include "platform/win32/ScaledPictures.h"
#include "res/Templates.h"

namespace setup::win32 {

class Win32DialogWindow : public IDialogWindow {
public:
    // dialog may be null: the run then fails at once with -1, as DialogBox does.
    Win32DialogWindow(CDialog& host, const DialogTemplate* dialog);

    int RunModal() override;
    void EndDialog(int result) override;
    void Show(bool show) override;
    bool IsVisible() const override;
    WindowHandle Handle() const override { return m_hwnd; }
    WindowHandle ParentHandle() const override;

    void SetItemText(int id, const std::string& text) override;
    std::string GetItemText(int id) const override;
    void EnableItem(int id, bool enable) override;
    bool IsItemEnabled(int id) const override;
    void SetCheck(int id, bool checked) override;
    bool GetCheck(int id) const override;

    bool AppendSystemMenuItem(unsigned commandId, const std::string& text) override;
    void SetIcons(IconHandle icon) override;

    void ListSetExtendedStyle(int id, unsigned mask, unsigned style) override;
    void ListInsertColumn(int id, int column, const std::string& heading, int format, int width) override;
    int ListInsertItem(int id, int index, const std::string& text) override;
    void ListSetItemText(int id, int item, int subItem, const std::string& text) override;
    std::string ListGetItemText(int id, int item, int subItem) const override;
    int ListGetItemCount(int id) const override;
    void ListSetItemState(int id, int item, unsigned state, unsigned mask) override;
    unsigned ListGetItemState(int id, int item, unsigned mask) const override;

    void ProgressSetRange(int id, int lower, int upper) override;
    void ProgressSetStep(int id, int step) override;
    void ProgressSetPos(int id, int pos) override;
    void ProgressStepIt(int id) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CenterIfPlacedByDefault(bool visibleBefore, const RECT& before);
    HWND Item(int id) const;
    // A static text changes paced, as the progress bars do; buttons, edits and lists at once.
    bool IsPaced(int id) const;
    LRESULT SendToItem(int id, UINT message, WPARAM wParam, LPARAM lParam) const;

    CDialog& m_host;
    const DialogTemplate* m_template;
    HWND m_hwnd = nullptr;
    PacedControls m_paced;
    ScaledPictures m_pictures;
};

}  // namespace setup::win32
