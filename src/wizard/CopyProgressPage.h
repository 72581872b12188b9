#pragma once
// "Kopiervorgang läuft": checks the space, copies the chosen stocks with progress and
// cancel, and on success runs the finish page. All of it happens in the initialisation.
#include <string>

#include "install/CopyPageControls.h"
#include "wizard/WizardPage.h"

namespace setup {

class CCopyProgressPage : public CWizardPage, private CCopyPageControls {
public:
    CCopyProgressPage();
    bool OnInitDialog() override;
    void OnCancel() override;

    int CopySelectedDatasets();

private:
    void RunCopy();
};

// Shown when the target grown by "\Dorv" no longer fits the 255 characters of the path.
inline constexpr const char* kTargetTooLongMessage =
    "Der Zielpfad ist zu lang (höchstens 255 Zeichen).\nBitte wählen Sie einen kürzeren Pfad.";

}  // namespace setup
