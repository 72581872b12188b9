#pragma once
// The copy page's controls as the copy sees them, on any dialog made from the copy page's
// template: the status line, the bar, the owner of the copy's questions, and the request to
// stop that the dialog's "Abbrechen" makes (RequestAbort).
#include <cstdint>
#include <string>

#include "install/CopyEngine.h"
#include "platform/Dialog.h"

namespace setup {

class CCopyPageControls : public ICopyPage {
public:
    explicit CCopyPageControls(const CDialog& dialog) : m_dialog(dialog) {}

    void SetStatusText(const std::string& text) override;
    void ProgressSetRange(int lower, int upper) override;
    void ProgressSetStep(int step) override;
    void ProgressSetPos(int pos) override;
    void ProgressStepIt() override;
    bool AbortRequested() const override { return m_bAbort != 0; }
    WindowHandle OwnerWindow() const override { return m_dialog.ParentHandle(); }

    // The work stops after the file in hand.
    void RequestAbort() { m_bAbort = 1; }

private:
    const CDialog& m_dialog;
    uint8_t m_bAbort = 0;
};

}  // namespace setup
