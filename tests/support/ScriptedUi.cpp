/*
 * Holds a queue of expected captions and actions that waiting dialogs use up from the front, and
 * one log that puts messages and dialog events in a single order.
 */
#include "support/ScriptedUi.h"

namespace setup::headless {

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

void ScriptedUi::ShowMessage(const std::string& text) {
    m_messages.push_back(text);
    m_log.push_back("message " + text);
    if (onMessage) onMessage(text);
}

bool ScriptedUi::RunNextStep(HeadlessDialogWindow& window) {
    if (m_steps.empty()) {
        Fail("no step left for \"" + window.Caption() + "\"");
        return false;
    }
    // The step leaves the queue before its action runs, so a dialog opened by the action finds the
    // next step in front. A step for the wrong caption is used up as well.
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
