#pragma once
// The terminal window behind one CDialog: the template's controls as newt components,
// laid out from their dialog units, with the dialog's keyboard rules: Tab and the arrow
// keys move the focus, Space presses the focused button or radio button or ticks the
// focused list row, Enter presses the focused button or else the default button, Escape
// is the cancel command, a control's underlined letter (alone or with Alt) presses it,
// and F10 opens the system-menu item that the page added.
#include <newt.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "platform/newt/DialogLayout.h"
#include "platform/newt/ListModel.h"
#include "platform/newt/ProgressModel.h"
#include "platform/newt/Screen.h"
#include "platform/newt/TabOrder.h"
#include "res/Templates.h"

namespace setup::newtui {

class NewtDialogWindow : public IDialogWindow, public Layer {
public:
    NewtDialogWindow(Screen& screen, CDialog& host, const DialogTemplate& tmpl);
    ~NewtDialogWindow() override;

    int RunModal() override;
    void EndDialog(int result) override;
    void Show(bool show) override;
    bool IsVisible() const override;
    WindowHandle Handle() const override { return const_cast<NewtDialogWindow*>(this); }
    WindowHandle ParentHandle() const override { return nullptr; }

    void SetItemText(int id, const std::string& text) override;
    std::string GetItemText(int id) const override;
    void EnableItem(int id, bool enable) override;
    bool IsItemEnabled(int id) const override;
    void SetCheck(int id, bool checked) override;
    bool GetCheck(int id) const override;
    bool AppendSystemMenuItem(unsigned commandId, const std::string& text) override;
    // A terminal window shows no icons.
    void SetIcons(IconHandle) override {}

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

    CellRect WindowRect() const override { return m_layout.window; }
    std::string Title() const override;
    void Draw() override;
    std::string Help(bool busy) const override;

    // The message pump's turn: handles the keys already typed, without waiting. Keys act
    // as a click would: Escape presses an enabled "Abbrechen", there is no default button.
    void HandlePendingKeys();

private:
    struct Control {
        const ControlTemplate* tmpl = nullptr;
        ControlPlace place;
        std::string text;  // Windows-1252, as the program set it
        bool enabled = true;
        bool checked = false;
        ListModel list;
        ProgressModel progress;
        bool changed = true;                // the component does not show the current value yet
        newtComponent component = nullptr;  // null when not on the screen or a plain frame
        int builtRows = 0;                  // list rows the component was made with
        std::vector<newtComponent> frame;   // a group box's lines
    };

    Control* Find(int id);
    const Control* Find(int id) const;
    Control* ListControl(int id);
    void Changed(Control& control);
    // A change that a long operation makes: drawn at once if the last drawing is old enough.
    void ChangedWhileWorking(Control& control);
    void Rebuild();

    void BuildForm();
    void DestroyForm();
    void AddControl(Control& control);
    void AddGroupFrame(Control& control);
    void ShowValue(Control& control);
    std::string ListRowText(const Control& control, const ListRow& row) const;
    std::string Shown(const Control& control, const std::string& text) const;
    static bool TakesFocus(const Control& control);
    int FocusIndex() const;
    void RememberFocus();
    std::vector<FocusStop> FocusStops() const;
    void PickInitialFocus();
    void MoveFocus(bool forward);

    void RunLoop();
    void RunForm(bool pump);
    void HandleExit(const newtExitStruct& exit, bool pump);
    void HandleKey(int key, bool pump);
    void PressMnemonic(char letter);
    void Activate(Control& control);
    void ClickRadio(Control& control);
    void ToggleRow(Control& control);
    // The model index of the list's cursor row; -1 when there is none.
    int CurrentRow(const Control& control) const;
    void Cancel(bool pump);
    void Notify(int id, int item, unsigned oldState, unsigned newState);

    Screen& m_screen;
    CDialog& m_host;
    const DialogTemplate& m_tmpl;
    DialogLayout m_layout;
    std::vector<Control> m_controls;  // template order
    std::string m_sysMenuText;        // the item the page added, shown as F10
    unsigned m_sysMenuCommand = 0;

    newtComponent m_form = nullptr;
    bool m_rebuild = true;
    int m_focus = -1;  // template index of the focused control
    bool m_ended = false;
    int m_result = 0;
};

}  // namespace setup::newtui
