#include "wizard/SetupApp.h"

#include "model/SetupData.h"
#include "platform/Platform.h"
#include "platform/ProgramName.h"
#include "wizard/PresetAnswers.h"
#include "wizard/WelcomePage.h"
#include "install/MachineLock.h"

namespace setup {

bool CSetupApp::InitInstance() {
    // No dialog of the program hosts an ActiveX control, so there is nothing to enable for them.
    auto* data = new CSetupData;
    g_pSetupData = data;
    // A run with switches listens itself and takes the machine-wide lock; a plain run takes
    // it through the wizard's own listener, held until the wizard ends.
    MachineLockHolder lock(*Sys().locks);
    data->m_pEvents = m_pEvents ? m_pEvents : &lock;
    data->m_copySettings = m_copySettings;
    data->m_hIcon = Sys().ui->LoadIconResource(IDI_SETUP);
    data->SetTargetPath("C:\\");
    data->m_nInstallType = 0;
    data->m_strSourceDir = SourceDirectoryOf(Sys().queries->ModuleFileName());

    const bool catalogueRead = data->ReadSetupIni();
    if (catalogueRead) data->m_pEvents->CatalogueRead(*data);
    if (catalogueRead && (!m_pAnswers || PresetAnswers(*data, *m_pAnswers))) {
        CWelcomePage welcome;
        if (welcome.DoModal() == IDCANCEL) Sys().ui->ShowMessage("Setupvorgang abgebrochen");
    }

    data->DestroyDatasets();
    g_pSetupData = nullptr;
    delete data;
    return false;
}

}  // namespace setup
