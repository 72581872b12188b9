#pragma once
// "Kopiervorgang läuft": checks the space, copies the chosen stocks with progress and
// cancel, and on success runs the finish page. All of it happens in the initialisation.
#include <cstdint>
#include <string>

#include "install/CopyEngine.h"
#include "wizard/WizardPage.h"

namespace setup {

class CCopyProgressPage : public CWizardPage, private ICopyPage {
public:
    CCopyProgressPage();
    bool OnInitDialog() override;
    void OnCancel() override;

    int CopySelectedDatasets();

    uint8_t m_bAbort = 0;

private:
    // ICopyPage
    void SetStatusText(const std::string& text) override;
    void ProgressSetRange(int lower, int upper) override;
    void ProgressSetStep(int step) override;
    void ProgressSetPos(int pos) override;
    void ProgressStepIt() override;
    bool AbortRequested() const override { return m_bAbort != 0; }
    WindowHandle OwnerWindow() const override { return ParentHandle(); }

    void RunCopy();
};

// Shown when the target grown by "\Dorv" no longer fits the 255 characters of the path.
inline constexpr const char* kTargetTooLongMessage =
    "Der Zielpfad ist zu lang (höchstens 255 Zeichen).\nBitte wählen Sie einen kürzeren Pfad.";

}  // namespace setup
