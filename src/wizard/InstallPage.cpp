/*
 * Picks the finish or copy page by g_bRegisterInPlace, turning every finish-page result except
 * WIZARD_BACK into IDOK.
 */
#include "wizard/InstallPage.h"

#include "model/SetupData.h"
#include "wizard/CopyProgressPage.h"
#include "wizard/FinishPage.h"

namespace setup {

int RunInstallPage(CWizardPage& from) {
    if (g_bRegisterInPlace) {
        CFinishPage finish;
        return from.RunNext(finish) == WIZARD_BACK ? WIZARD_BACK : IDOK;
    }
    CCopyProgressPage copy;
    return from.RunNext(copy);
}

}  // namespace setup
