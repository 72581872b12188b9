#pragma once
// "Installationsart wählen": complete or custom installation.
#include "wizard/WizardPage.h"

namespace setup {

class CInstallTypePage : public CWizardPage {
public:
    CInstallTypePage();
    bool OnInitDialog() override;
    void OnCommand(int id) override;

    int m_nInstallType = -1;  // 0 complete, 1 custom, -1 no button marked

private:
    void ExchangeToControls();
    void ExchangeFromControls();
    void OnNext();
};

}  // namespace setup
