/*
 * Asks for a complete or custom installation and runs the page that follows from the answer. Next
 * and Back both store the choice in the shared setup data, from which a page opened later marks
 * its buttons again.
 */
#include "wizard/InstallTypePage.h"

#include "model/SetupData.h"
#include "drive/SelectAllDatasets.h"
#include "wizard/DatasetSelectPage.h"
#include "wizard/InstallPage.h"

namespace setup {

CInstallTypePage::CInstallTypePage() : CWizardPage(IDD_INSTALL_TYPE) {}

void CInstallTypePage::ExchangeToControls() {
    Window().SetCheck(IDC_COMPLETE, m_nInstallType == 0);
    Window().SetCheck(IDC_CUSTOM, m_nInstallType == 1);
}

void CInstallTypePage::ExchangeFromControls() {
    if (Window().GetCheck(IDC_COMPLETE))
        m_nInstallType = 0;
    else if (Window().GetCheck(IDC_CUSTOM))
        m_nInstallType = 1;
    else
        m_nInstallType = -1;
}

bool CInstallTypePage::OnInitDialog() {
    ExchangeToControls();
    SetUpPage();
    m_nInstallType = g_pSetupData->m_nInstallType;
    ExchangeToControls();
    return true;
}

void CInstallTypePage::OnCommand(int id) {
    if (id == IDC_NEXT) return OnNext();
    if (id == IDC_BACK) {
        ExchangeFromControls();
        g_pSetupData->m_nInstallType = m_nInstallType;
        return EndDialog(WIZARD_BACK);
    }
    CWizardPage::OnCommand(id);
}

void CInstallTypePage::OnNext() {
    ExchangeFromControls();
    g_pSetupData->m_nInstallType = m_nInstallType;

    int result;
    // Having no button marked (-1) also leads to the selection page; only 0 selects all stocks and
    // skips it.
    if (m_nInstallType != 0) {
        CDatasetSelectPage next;
        result = RunNext(next);
    } else {
        SelectAllDatasets();
        g_pSetupData->m_pEvents->CompleteSelectionMade(*g_pSetupData);
        result = RunInstallPage(*this);
    }
    // WIZARD_BACK from the following page leaves this one open for another choice; other results
    // close it as well.
    if (result != WIZARD_BACK) EndDialog(result);
}

}  // namespace setup
