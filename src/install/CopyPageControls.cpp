/*
 * Passes what the copy reports on to the dialog's window, naming the status line or the bar by its
 * control id; no progress value is kept on this side of the window.
 */
#include "install/CopyPageControls.h"

namespace setup {

void CCopyPageControls::SetStatusText(const std::string& text) { m_dialog.Window().SetItemText(IDC_STATUS, text); }

void CCopyPageControls::ProgressSetRange(int lower, int upper) {
    m_dialog.Window().ProgressSetRange(IDC_PROGRESS, lower, upper);
}

void CCopyPageControls::ProgressSetStep(int step) { m_dialog.Window().ProgressSetStep(IDC_PROGRESS, step); }

void CCopyPageControls::ProgressSetPos(int pos) { m_dialog.Window().ProgressSetPos(IDC_PROGRESS, pos); }

void CCopyPageControls::ProgressStepIt() { m_dialog.Window().ProgressStepIt(IDC_PROGRESS); }

}  // namespace setup
