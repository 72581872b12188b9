/*
 * Gives a page its system-menu item and icons, and chains pages by nested modal runs.
 */
#include "wizard/WizardPage.h"

#include "model/SetupData.h"
#include "platform/Platform.h"
#include "wizard/AboutDlg.h"

namespace setup {

void CWizardPage::SetUpPage() {
    const std::string about = Sys().ui->LoadText(IDS_ABOUTBOX);
    if (!about.empty()) Window().AppendSystemMenuItem(kAboutCommand, about);
    Window().SetIcons(g_pSetupData->m_hIcon);
}

bool CWizardPage::OnSysCommand(unsigned commandId) {
    // Windows uses the low four bits of a system command itself, so they are masked off: 0x12
    // still gives 16.
    if ((commandId & 0xFFF0) != kAboutCommand) return false;
    CAboutDlg about;
    about.DoModal();
    return true;
}

int CWizardPage::RunNext(CDialog& next) {
    ShowWindow(false);
    const int result = next.DoModal();
    if (result == WIZARD_BACK) ShowWindow(true);
    return result;
}

}  // namespace setup
