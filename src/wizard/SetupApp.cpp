#include "wizard/SetupApp.h"

#include "model/SetupData.h"
#include "platform/Platform.h"
#include "wizard/WelcomePage.h"

namespace setup {

std::string SourceDirectoryOf(const std::string& modulePath) {
    // Drive and directory joined again; the directory keeps its trailing separator.
    const size_t lastSeparator = modulePath.find_last_of("\\/");
    if (lastSeparator == std::string::npos) return modulePath.size() >= 2 && modulePath[1] == ':' ? modulePath.substr(0, 2) : "";
    return modulePath.substr(0, lastSeparator + 1);
}

std::string AppTitle() {
    const std::string path = Sys().fs->ModuleFileName();
    std::string name = path.substr(path.find_last_of("\\/:") + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

bool CSetupApp::InitInstance() {
    // No dialog of the program hosts an ActiveX control, so there is nothing to enable for them.
    auto* data = new CSetupData;
    g_pSetupData = data;
    if (m_pEvents) data->m_pEvents = m_pEvents;
    data->m_hIcon = Sys().ui->LoadIconResource(IDI_SETUP);
    data->SetTargetPath("C:\\");
    data->m_nInstallType = 0;
    data->m_strSourceDir = SourceDirectoryOf(Sys().fs->ModuleFileName());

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
