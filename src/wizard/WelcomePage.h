#pragma once
#include "wizard/WizardPage.h"

namespace setup {

// "Willkommen": the first page; "&Weiter >" opens the target-path page.
class CWelcomePage : public CWizardPage {
public:
    CWelcomePage();
    bool OnInitDialog() override;
    void OnCommand(int id) override;
};

}  // namespace setup
