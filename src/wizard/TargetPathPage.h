#pragma once
// "Zielpfad wählen": install onto the disk or register in place, and the target directory.
#include <string>

#include "wizard/WizardPage.h"

namespace setup {

class CTargetPathPage : public CWizardPage {
public:
    CTargetPathPage();
    bool OnInitDialog() override;
    void OnCommand(int id) override;

    int m_nTargetMode = 1;  // 0 register in place (1044), 1 install to disk (1045)
    std::string m_strPath;

private:
    void EnableTargetControls(bool enable);
    void OnBrowse();
    void OnNext();
};

// Shown when a chosen directory does not fit the 255 characters of the target path.
inline constexpr const char* kPathTooLongMessage =
    "Der gewählte Pfad ist zu lang (höchstens 255 Zeichen).\nBitte wählen Sie einen kürzeren Pfad.";

}  // namespace setup
