#pragma once
// The tests' user: dialogs without a screen, driven by a script of steps. Each step names
// the page it expects and acts on it. Message boxes are recorded and answered with OK.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/HeadlessUi.h"

namespace setup::headless {

class ScriptedUi : public HeadlessUi {
public:
    using Action = std::function<void(HeadlessDialogWindow&)>;

    // Queues a step: when a dialog captioned `caption` waits for the user, run `action` on it.
    ScriptedUi& On(const std::string& caption, Action action);
    // Called after a message has been recorded, with its text.
    std::function<void(const std::string&)> onMessage;

    // Everything that happened, in order: "show <caption>", "hide <caption>",
    // "end <caption> <result>", "message <text>", "about" when the About box ran.
    const std::vector<std::string>& Log() const { return m_log; }
    const std::vector<std::string>& Messages() const { return m_messages; }
    // Script problems: a step for another page, a page with no step left, a disabled click.
    const std::vector<std::string>& Failures() const { return m_failures; }
    // Captions of the dialogs that were shown, in order.
    std::vector<std::string> PagesShown() const;
    int StepsLeft() const { return static_cast<int>(m_steps.size()); }

    void ShowMessage(const std::string& text) override;

    void Record(const std::string& entry) override { m_log.push_back(entry); }
    void Fail(const std::string& what) override { m_failures.push_back(what); }
    bool RunNextStep(HeadlessDialogWindow& window) override;

private:
    struct Step {
        std::string caption;
        Action action;
    };
    std::deque<Step> m_steps;
    std::vector<std::string> m_log;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_failures;
};

}  // namespace setup::headless
