/*
 * Shows the first page and, on Next, runs the target-path page, whose result also closes this page
 * unless it is WIZARD_BACK.
 */
#include "wizard/WelcomePage.h"

#include "res/ResourceIds.h"
#include "wizard/TargetPathPage.h"

namespace setup {

CWelcomePage::CWelcomePage() : CWizardPage(IDD_WELCOME) {}

bool CWelcomePage::OnInitDialog() {
    SetUpPage();
    return true;
}

void CWelcomePage::OnCommand(int id) {
    if (id != IDC_NEXT) return CWizardPage::OnCommand(id);
    CTargetPathPage next;
    const int result = RunNext(next);
    if (result != WIZARD_BACK) EndDialog(result);
}

}  // namespace setup
