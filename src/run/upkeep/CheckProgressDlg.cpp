#include "run/upkeep/CheckProgressDlg.h"

#include "platform/Platform.h"

namespace setup {

CheckProgressDlg::CheckProgressDlg(std::string heading, std::function<void(CheckProgressDlg&)> work)
    : CDialog(IDD_COPY_PROGRESS),
      CCopyPageControls(static_cast<const CDialog&>(*this)),
      m_heading(std::move(heading)),
      m_work(std::move(work)) {}

bool CheckProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!IsWindowVisible()) ShowWindow(true);
    Window().SetItemText(IDC_AVAILABLE, m_heading);
    Window().SetItemText(IDC_REQUIRED, "");
    Window().SetItemText(IDC_STATUS, "");
    Sys().ui->PumpMessages();
    m_work(*this);
    EndDialog(IDOK);
    return true;
}

void CheckProgressDlg::SetStockText(const std::string& text) { Window().SetItemText(IDC_REQUIRED, text); }

}  // namespace setup
