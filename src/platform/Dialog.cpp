/*
 * Runs a modal dialog over a backend window that lives only within DoModal, which creates it, runs
 * it and releases it.
 */
#include "platform/Dialog.h"

#include "platform/Platform.h"

namespace setup {

CDialog::CDialog(int templateId) : m_nTemplateId(templateId) {}

CDialog::~CDialog() = default;

int CDialog::DoModal() {
    m_window = Sys().ui->CreateDialogWindow(*this, m_nTemplateId);
    const int result = m_window->RunModal();
    m_window.reset();
    return result;
}

void CDialog::OnCommand(int id) {
    // Other ids do nothing here; an override that still wants OnOK and OnCancel must call this.
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}

bool CDialog::OnSysCommand(unsigned) { return false; }

void CDialog::OnListItemChanged(int, const ListItemChange&) {}

void CDialog::EndDialog(int result) { Window().EndDialog(result); }

void CDialog::ShowWindow(bool show) { Window().Show(show); }

bool CDialog::IsWindowVisible() const { return Window().IsVisible(); }

WindowHandle CDialog::Handle() const { return Window().Handle(); }

WindowHandle CDialog::ParentHandle() const { return Window().ParentHandle(); }

// m_window is null outside DoModal, so the calls above need a running dialog.
IDialogWindow& CDialog::Window() const { return *m_window; }

}  // namespace setup
