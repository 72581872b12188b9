#pragma once
// The page that does the installation once the stocks are chosen.
#include "wizard/WizardPage.h"

namespace setup {

// Runs the page after from that does the installation: the finish page when the stocks are
// registered in place, which ends the wizard however it closes (IDOK unless it went back),
// otherwise the copy page, whose result is returned as it is.
int RunInstallPage(CWizardPage& from);

}  // namespace setup
