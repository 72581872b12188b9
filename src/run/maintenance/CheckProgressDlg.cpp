/*
 * Borrows the copy page's template to show the progress of some other work. The work is handed in
 * as a function, runs to its end inside OnInitDialog and reports through the setters, which write
 * to the page's controls. The dialog closes itself afterwards.
 */
#include "run/maintenance/CheckProgressDlg.h"

#include "platform/Platform.h"

namespace setup {

CCheckProgressDlg::CCheckProgressDlg(std::string heading, std::function<void(CCheckProgressDlg&)> work)
    : CDialog(IDD_COPY_PROGRESS), m_heading(std::move(heading)), m_work(std::move(work)) {}

bool CCheckProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The work starts before OnInitDialog returns, so the window has to be made visible here and
    // its messages pumped once, or it would not appear until the work was over.
    if (!IsWindowVisible()) ShowWindow(true);
    Window().SetItemText(IDC_AVAILABLE, m_heading);
    Window().SetItemText(IDC_REQUIRED, "");
    Window().SetItemText(IDC_STATUS, "");
    Sys().ui->PumpMessages();
    m_work(*this);
    EndDialog(IDOK);
    return true;
}

void CCheckProgressDlg::SetStockText(const std::string& text) { Window().SetItemText(IDC_REQUIRED, text); }

void CCheckProgressDlg::SetStatusText(const std::string& text) { Window().SetItemText(IDC_STATUS, text); }

void CCheckProgressDlg::ProgressSetRange(int lower, int upper) { Window().ProgressSetRange(IDC_PROGRESS, lower, upper); }

void CCheckProgressDlg::ProgressSetStep(int step) { Window().ProgressSetStep(IDC_PROGRESS, step); }

void CCheckProgressDlg::ProgressSetPos(int pos) { Window().ProgressSetPos(IDC_PROGRESS, pos); }

void CCheckProgressDlg::ProgressStepIt() { Window().ProgressStepIt(IDC_PROGRESS); }

}  // namespace setup
