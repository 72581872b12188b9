/*
 * Plays the user from a queue of steps and records what happens. On fills the queue and
 * RunNextStep takes one step for each wait of a dialog, checking its caption first. Windows report
 * through Record, Fail, Opened and Closed, so the log keeps the order of events across all
 * dialogs.
 */
#include "platform/headless/ScriptedUi.h"

#include "res/Templates.h"

namespace setup::headless {

namespace {
// Any non-null value stands for the program icon.
int g_iconToken;
}  // namespace

// Returns the object itself, so that steps can be chained in the order they are to run.
ScriptedUi& ScriptedUi::On(const std::string& caption, Action action) {
    m_steps.push_back({caption, std::move(action)});
    return *this;
}

std::vector<std::string> ScriptedUi::PagesShown() const {
    std::vector<std::string> pages;
    for (const std::string& entry : m_log)
        if (entry.rfind("show ", 0) == 0) pages.push_back(entry.substr(5));
    return pages;
}

std::unique_ptr<IDialogWindow> ScriptedUi::CreateDialogWindow(CDialog& host, int templateId) {
    const DialogTemplate* tmpl = FindDialogTemplate(templateId);
    if (!tmpl) {
        Fail("no template " + std::to_string(templateId));
        tmpl = FindDialogTemplate(IDD_ABOUTBOX);
    }
    return std::make_unique<HeadlessDialogWindow>(*this, host, *tmpl);
}

void ScriptedUi::ShowMessage(const std::string& text) {
    m_messages.push_back(text);
    m_log.push_back("message " + text);
    // Called last, so the hook already finds the message in both lists.
    if (onMessage) onMessage(text);
}

void ScriptedUi::EndWaitCursor() {
    if (m_waitCount > 0) --m_waitCount;
}

void ScriptedUi::PumpMessages() {
    // A pump started from inside the hook returns here, which prevents recursion.
    if (!onPump || m_inPump) return;
    HeadlessDialogWindow* newest = nullptr;
    for (HeadlessDialogWindow* window : m_open)
        if (window->IsVisible()) newest = window;
    m_inPump = true;
    onPump(newest);
    m_inPump = false;
}

std::string ScriptedUi::LoadText(int id) {
    const char* text = FindStringResource(id);
    return text ? text : "";
}

IconHandle ScriptedUi::LoadIconResource(int id) { return id == IDI_SETUP ? &g_iconToken : nullptr; }

void ScriptedUi::Closed(HeadlessDialogWindow* window) {
    for (auto it = m_open.begin(); it != m_open.end(); ++it)
        if (*it == window) {
            m_open.erase(it);
            return;
        }
}

bool ScriptedUi::RunNextStep(HeadlessDialogWindow& window) {
    if (m_steps.empty()) {
        Fail("no step left for \"" + window.Caption() + "\"");
        return false;
    }
    // The step leaves the queue before it runs: if its action opens another dialog that waits,
    // that dialog gets the following step. A step with the wrong caption is used up too.
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    if (step.caption != window.Caption()) {
        Fail("step for \"" + step.caption + "\" but \"" + window.Caption() + "\" is waiting");
        return false;
    }
    step.action(window);
    return true;
}

}  // namespace setup::headless
