/*
 * Shows the progress window and runs the given work to its end inside OnInitDialog, then closes
 * itself. The work receives the dialog and drives its texts and bar through the setters.
 */
#include "run/upkeep/CheckProgressDlg.h"

#include "platform/Platform.h"

namespace setup {

CheckProgressDlg::CheckProgressDlg(std::string heading, std::function<void(CheckProgressDlg&)> work)
    : CDialog(IDD_COPY_PROGRESS), m_heading(std::move(heading)), m_work(std::move(work)) {}

bool CheckProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // A dialog normally appears only after its initialisation returns, which here is after the
    // work.
    if (!IsWindowVisible()) ShowWindow(true);
    Window().SetItemText(IDC_AVAILABLE, m_heading);
    Window().SetItemText(IDC_REQUIRED, "");
    Window().SetItemText(IDC_STATUS, "");
    // Lets the window paint before the work occupies the thread.
    Sys().ui->PumpMessages();
    m_work(*this);
    // Ends with IDOK even after a cancel; m_bAbort alone tells the difference.
    EndDialog(IDOK);
    return true;
}

void CheckProgressDlg::SetStockText(const std::string& text) { Window().SetItemText(IDC_REQUIRED, text); }

void CheckProgressDlg::SetStatusText(const std::string& text) { Window().SetItemText(IDC_STATUS, text); }

void CheckProgressDlg::ProgressSetRange(int lower, int upper) { Window().ProgressSetRange(IDC_PROGRESS, lower, upper); }

void CheckProgressDlg::ProgressSetStep(int step) { Window().ProgressSetStep(IDC_PROGRESS, step); }

void CheckProgressDlg::ProgressSetPos(int pos) { Window().ProgressSetPos(IDC_PROGRESS, pos); }

void CheckProgressDlg::ProgressStepIt() { Window().ProgressStepIt(IDC_PROGRESS); }

}  // namespace setup
