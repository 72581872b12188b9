#pragma once
// "Kopiervorgang abgeschlossen": registers in place when asked to, shows the readme, and
// "&Beenden" ends the wizard.
#include <string>

#include "wizard/WizardPage.h"

namespace setup {

class CFinishPage : public CWizardPage {
public:
    CFinishPage();
    bool OnInitDialog() override;
    void OnCommand(int id) override;

    std::string m_strReadme;

private:
    void RegisterInPlace();
    void LoadReadme();
};

// Shown when the medium's directory with "Dorv" does not fit the 255 characters of the path.
inline constexpr const char* kSourceTooLongMessage =
    "Der Pfad des Installationsmediums ist zu lang (höchstens 251 Zeichen).\nDie Datenbestände können nicht "
    "registriert werden.";

}  // namespace setup
