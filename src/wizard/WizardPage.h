#pragma once
// What every wizard page shares: the About item in the system menu, the page icons, the
// About box on that item, and running the next page while this one is hidden.
#include "platform/Dialog.h"

namespace setup {

inline constexpr unsigned kAboutCommand = 16;

class CWizardPage : public CDialog {
public:
    using CDialog::CDialog;

    bool OnSysCommand(unsigned commandId) override;

    // Hides this page, runs next modally, and shows this page again when next returns
    // WIZARD_BACK. Returns next's result.
    int RunNext(CDialog& next);

protected:
    // The About item (string 101) after a separator in the system menu, and the program
    // icon as big and small icon.
    void SetUpPage();
};

}  // namespace setup
