/*
 * Plays the user's part: RunNextStep answers a page that waits, while PumpMessages brings a stop
 * request to a copy page that is busy. Wait cursor calls go to both interfaces, so a window shown
 * for real keeps in step.
 */
#include "run/UnattendedUi.h"

namespace setup::headless {

std::unique_ptr<IDialogWindow> UnattendedUi::CreateDialogWindow(CDialog& host, int templateId) {
    // The chosen template goes to the other interface only if there is one; without it the page is
    // created headless like the rest.
    if (m_shown && templateId == m_shownTemplate) return m_shown->CreateDialogWindow(host, templateId);
    return HeadlessUi::CreateDialogWindow(host, templateId);
}

void UnattendedUi::BeginWaitCursor() {
    HeadlessUi::BeginWaitCursor();
    if (m_shown) m_shown->BeginWaitCursor();
}

void UnattendedUi::RestoreWaitCursor() {
    HeadlessUi::RestoreWaitCursor();
    if (m_shown) m_shown->RestoreWaitCursor();
}

void UnattendedUi::EndWaitCursor() {
    HeadlessUi::EndWaitCursor();
    if (m_shown) m_shown->EndWaitCursor();
}

void UnattendedUi::PumpMessages() {
    if (m_shown) m_shown->PumpMessages();
    HeadlessUi::PumpMessages();
    if (StopRequested()) {
        // The copy page takes the stop as its "Abbrechen" and stops after the file in hand.
        for (HeadlessDialogWindow* window : OpenDialogs())
            if (window->TemplateId() == IDD_COPY_PROGRESS && !window->Ended()) window->PressEscape();
    }
}

bool UnattendedUi::RunNextStep(HeadlessDialogWindow& window) {
    if (StopRequested()) {
        // A page without a usable cancel button is ended directly, so that a stop cannot leave it
        // waiting.
        if (window.HasControl(IDCANCEL) && window.Control(IDCANCEL).enabled)
            window.Click(IDCANCEL);
        else
            window.EndDialog(IDCANCEL);
        return true;
    }
    if (window.TimesWaited() == 1 && window.HasControl(IDC_NEXT) && window.Control(IDC_NEXT).enabled) {
        window.Click(IDC_NEXT);
        return true;
    }
    // Also reached on the first wait by a page whose IDC_NEXT is missing or disabled.
    window.EndDialog(IDOK);
    return true;
}

}  // namespace setup::headless
