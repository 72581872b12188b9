#pragma once
// A dialog window without a screen: the controls of the template as plain state, and the
// actions a user can take on them.
#include <map>
#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "res/Templates.h"

namespace setup::headless {

class HeadlessDialogWindow;

// The user interface that made a dialog window without a screen: told what the window does,
// and asked for the user's next step whenever the window waits.
class IHeadlessOwner {
public:
    virtual void Opened(HeadlessDialogWindow* window) = 0;
    virtual void Closed(HeadlessDialogWindow* window) = 0;
    // "show <caption>", "hide <caption>", "end <caption> <result>".
    virtual void Record(const std::string& entry) = 0;
    // A step the window could not take (a click on a disabled control).
    virtual void Fail(const std::string& what) = 0;
    // Runs the user's next step on the waiting window; false when the window must give up.
    virtual bool RunNextStep(HeadlessDialogWindow& window) = 0;

protected:
    ~IHeadlessOwner() = default;
};

struct ListRow {
    std::vector<std::string> texts;  // column 0, column 1, ...
    unsigned state = 0;
};

struct ControlState {
    const ControlTemplate* tmpl = nullptr;
    std::string text;
    bool enabled = true;
    bool checked = false;
    // list view
    unsigned extendedStyle = 0;
    int columns = 0;
    std::vector<ListRow> rows;
    // progress bar
    int lower = 0, upper = 100, step = 10, pos = 0;
};

class HeadlessDialogWindow : public IDialogWindow {
public:
    HeadlessDialogWindow(IHeadlessOwner& ui, CDialog& host, const DialogTemplate& tmpl);
    ~HeadlessDialogWindow() override;

    int RunModal() override;
    void EndDialog(int result) override;
    void Show(bool show) override;
    bool IsVisible() const override { return m_visible; }
    WindowHandle Handle() const override { return const_cast<HeadlessDialogWindow*>(this); }
    WindowHandle ParentHandle() const override { return nullptr; }

    void SetItemText(int id, const std::string& text) override;
    std::string GetItemText(int id) const override;
    void EnableItem(int id, bool enable) override;
    bool IsItemEnabled(int id) const override;
    void SetCheck(int id, bool checked) override;
    bool GetCheck(int id) const override;
    bool AppendSystemMenuItem(unsigned commandId, const std::string& text) override;
    void SetIcons(IconHandle icon) override { m_icon = icon; }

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

    // What the user without a screen sees and does.
    const std::string& Caption() const;
    int TemplateId() const { return m_tmpl.id; }
    const ControlState& Control(int id) const;
    bool HasControl(int id) const;
    const std::map<unsigned, std::string>& SystemMenuItems() const { return m_sysMenu; }
    IconHandle Icon() const { return m_icon; }
    bool Ended() const { return m_ended; }
    // How often the dialog has waited for the user so far, this time included.
    int TimesWaited() const { return m_timesWaited; }

    // A click on a button (ignored, and noted as a failure, when it is disabled).
    void Click(int id);
    // Escape, or the close button of the caption: the cancel command, unless the cancel
    // button is disabled.
    void PressEscape();
    void Close();
    // A system-menu command.
    void SysCommand(unsigned commandId);
    // A click on a row's check box, or on its text (selection only).
    void ToggleCheck(int listId, int row);
    void SelectRow(int listId, int row);
    // Row index of the first row whose column-0 text equals label; -1 when none.
    int FindRow(int listId, const std::string& label) const;

private:
    ControlState& Mutable(int id);
    void SetRowState(int listId, int row, unsigned state);
    void CancelCommand();

    IHeadlessOwner& m_ui;
    CDialog& m_host;
    const DialogTemplate& m_tmpl;
    std::string m_caption;
    std::map<int, ControlState> m_controls;
    std::map<unsigned, std::string> m_sysMenu;
    IconHandle m_icon = nullptr;
    bool m_visible = false;
    bool m_ended = false;
    int m_timesWaited = 0;
    int m_result = 0;
};

}  // namespace setup::headless
