/*
 * Ends the wizard with the readme, after registering the selected stocks on the medium itself if
 * g_bRegisterInPlace is set. A registration that is refused does not keep the page from opening or
 * the readme from loading.
 */
#include "wizard/FinishPage.h"

#include "model/MediumLayout.h"
#include "model/SetupData.h"
#include "install/ConfigureWaitDlg.h"
#include "platform/Platform.h"

namespace setup {

CFinishPage::CFinishPage() : CWizardPage(IDD_FINISH) {}

bool CFinishPage::OnInitDialog() {
    Window().SetItemText(IDC_README, m_strReadme);
    SetUpPage();
    if (g_bRegisterInPlace) RegisterInPlace();
    LoadReadme();
    return true;
}

void CFinishPage::RegisterInPlace() {
    CSetupData& data = *g_pSetupData;
    const std::string target = MediumDataDirectory(data.m_strSourceDir);
    if (!data.SetTargetPath(target)) {
        Sys().ui->ShowMessage(kSourceTooLongMessage);
        data.m_pEvents->TargetRefused(target);
        return;
    }
    // The events object can veto here, before anything is registered; the target path already
    // points to the medium by then.
    if (!data.m_pEvents->InstallStarting(data)) return;
    RegisterSelectedDatasets();
    data.m_pEvents->RegisteredInPlace(data);
}

void CFinishPage::LoadReadme() {
    std::string text;
    const std::string readme = ReadmeFile(g_pSetupData->m_strSourceDir);
    // Only a file that cannot be opened ends the method here; after another result, whatever text
    // was read is shown.
    if (Sys().fs->ReadWholeFile(readme, kNoReadLimit, text) == ReadResult::kCannotOpen) return;
    // The edit field shows the text up to a NUL byte, as a C string would.
    m_strReadme += text.substr(0, text.find('\0'));
    Window().SetItemText(IDC_README, m_strReadme);
}

void CFinishPage::OnCommand(int id) {
    if (id == IDC_NEXT) return EndDialog(IDOK);
    CWizardPage::OnCommand(id);
}

}  // namespace setup
