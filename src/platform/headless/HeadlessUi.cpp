/*
 * Creates dialog windows that exist as plain state, answers their resource requests and tracks
 * which are open. Opened appends to m_open and Closed takes out again, so the list runs from
 * oldest to newest, and PumpMessages relies on that order.
 */
#include "platform/headless/HeadlessUi.h"

#include "res/Templates.h"

namespace setup::headless {

namespace {
// Any non-null value stands for the program icon.
int g_iconToken;
}  // namespace

std::unique_ptr<IDialogWindow> HeadlessUi::CreateDialogWindow(CDialog& host, int templateId) {
    const DialogTemplate* tmpl = FindDialogTemplate(templateId);
    if (!tmpl) {
        Fail("no template " + std::to_string(templateId));
        tmpl = FindDialogTemplate(IDD_ABOUTBOX);
    }
    return std::make_unique<HeadlessDialogWindow>(*this, host, *tmpl);
}

// An end without a matching begin leaves the count at zero.
void HeadlessUi::EndWaitCursor() {
    if (m_waitCount > 0) --m_waitCount;
}

void HeadlessUi::PumpMessages() {
    // The hook may cause another pump; m_inPump makes that inner call return at once instead of
    // recursing.
    if (!onPump || m_inPump) return;
    HeadlessDialogWindow* newest = nullptr;
    // There is no early exit, so the last visible window wins.
    for (HeadlessDialogWindow* window : m_open)
        if (window->IsVisible()) newest = window;
    m_inPump = true;
    onPump(newest);
    m_inPump = false;
}

std::string HeadlessUi::LoadText(int id) {
    const char* text = FindStringResource(id);
    return text ? text : "";
}

IconHandle HeadlessUi::LoadIconResource(int id) { return id == IDI_SETUP ? &g_iconToken : nullptr; }

void HeadlessUi::Closed(HeadlessDialogWindow* window) {
    for (auto it = m_open.begin(); it != m_open.end(); ++it)
        if (*it == window) {
            m_open.erase(it);
            return;
        }
}

}  // namespace setup::headless
