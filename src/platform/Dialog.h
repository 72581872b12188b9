#pragma once
// Our small dialog class: a modal run over a window supplied by the UI backend, with
// initialisation, command, system-command and list-notification handlers.
#include <memory>
#include <string>

#include "platform/Ui.h"

namespace setup {

struct ListItemChange {
    int item = 0;
    unsigned oldState = 0;
    unsigned newState = 0;
};

class CDialog {
public:
    explicit CDialog(int templateId);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    int TemplateId() const { return m_nTemplateId; }

    // Runs the dialog modally and returns its result.
    int DoModal();

    // Handlers, called by the backend while the dialog runs.
    // Returns true to let the platform put the focus on the first control.
    virtual bool OnInitDialog() { return true; }
    // A button was pressed (or Enter/Escape gave IDOK/IDCANCEL).
    virtual void OnCommand(int id);
    // A system-menu command; returns false to get the platform's default processing.
    virtual bool OnSysCommand(unsigned commandId);
    // A list view row changed state.
    virtual void OnListItemChanged(int listId, const ListItemChange& change);

    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    void EndDialog(int result);
    void ShowWindow(bool show);
    bool IsWindowVisible() const;
    WindowHandle Handle() const;
    WindowHandle ParentHandle() const;

    IDialogWindow& Window() const;

private:
    int m_nTemplateId;
    std::unique_ptr<IDialogWindow> m_window;
};

}  // namespace setup
