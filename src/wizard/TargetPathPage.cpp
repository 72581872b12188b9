/*
 * Offers registering in place or installing to disk, and keeps the chosen directory in m_strPath.
 * The choice goes to later pages through g_bRegisterInPlace, the directory through the shared
 * setup data, written after browsing and again on Next. Next checks the length and, for a disk
 * installation, the overlap with the medium before it queries the disk space and runs the
 * installation-type page.
 */
#include "wizard/TargetPathPage.h"

#include "drive/QueryDiskSpace.h"
#include "model/SetupData.h"
#include "platform/Platform.h"
#include "wizard/FolderBrowser.h"
#include "wizard/InstallTypePage.h"
#include "wizard/TargetCheck.h"

namespace setup {

CTargetPathPage::CTargetPathPage() : CWizardPage(IDD_TARGET_PATH) {}

bool CTargetPathPage::OnInitDialog() {
    // Answers given in advance may choose registering in place.
    const SetupAnswers* presets = g_pSetupData->m_pPresets;
    if (presets && presets->inPlace) m_nTargetMode = 0;
    m_strPath = g_pSetupData->m_szTargetPath;
    Window().SetCheck(IDC_REGISTER_IN_PLACE, m_nTargetMode == 0);
    Window().SetCheck(IDC_INSTALL_TO_DISK, m_nTargetMode == 1);
    g_bRegisterInPlace = m_nTargetMode == 0 ? 1 : 0;
    if (g_bRegisterInPlace) EnableTargetControls(false);
    Window().SetItemText(IDC_PATH_LABEL, g_pSetupData->m_szTargetPath);
    SetUpPage();
    return true;
}

void CTargetPathPage::EnableTargetControls(bool enable) {
    for (int id : {IDC_TARGET_GROUP, IDC_BROWSE, IDC_PATH_LABEL, IDC_DORV_NOTE}) Window().EnableItem(id, enable);
}

void CTargetPathPage::OnCommand(int id) {
    switch (id) {
        case IDC_REGISTER_IN_PLACE:
            EnableTargetControls(false);
            g_bRegisterInPlace = 1;
            break;
        case IDC_INSTALL_TO_DISK:
            EnableTargetControls(true);
            g_bRegisterInPlace = 0;
            break;
        case IDC_BROWSE: OnBrowse(); break;
        case IDC_NEXT: OnNext(); break;
        case IDC_BACK: EndDialog(WIZARD_BACK); break;
        default: CWizardPage::OnCommand(id);
    }
}

void CTargetPathPage::OnBrowse() {
    CFolderBrowser browser(Handle(), IDS_BROWSE_TITLE);
    browser.SetFlags(kBifReturnOnlyFsDirs | kBifStatusText);
    browser.SetInitialFolder(m_strPath);
    if (browser.Browse()) {
        const std::string chosen = browser.GetSelectedPath();
        // sizeof counts the terminating zero as well, so the path must be strictly shorter than
        // the buffer. One that is too long leaves the earlier choice in m_strPath, and the label
        // below shows that again.
        if (chosen.size() < sizeof g_pSetupData->m_szTargetPath)
            m_strPath = chosen;
        else
            Sys().ui->ShowMessage(kPathTooLongMessage);
    }
    Window().SetItemText(IDC_PATH_LABEL, m_strPath);
    g_pSetupData->SetTargetPath(m_strPath);
}

void CTargetPathPage::OnNext() {
    // A path that does not fit keeps the user on this page, before anything that relies on the
    // stored target runs.
    if (!g_pSetupData->SetTargetPath(m_strPath)) {
        Sys().ui->ShowMessage(kPathTooLongMessage);
        return;
    }
    // A copy into the medium's own data would read what it writes.
    if (!g_bRegisterInPlace && TargetOverlapsMedium(g_pSetupData->m_szTargetPath, g_pSetupData->m_strSourceDir)) {
        Sys().ui->ShowMessage(kTargetInMediumMessage);
        return;
    }
    // The drive root: the target's first two characters and a slash (C:\Daten gives C:/).
    const std::string target = g_pSetupData->m_szTargetPath;
    std::string root = target.substr(0, 2);
    root += '/';
    QueryDiskSpace(*g_pSetupData, root);

    CInstallTypePage next;
    const int result = RunNext(next);
    // After WIZARD_BACK this page is visible again and stays open. Any other result closes it too
    // and passes to the page before.
    if (result != WIZARD_BACK) EndDialog(result);
}

}  // namespace setup
