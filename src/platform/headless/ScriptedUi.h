#pragma once
// The scripted user interface: dialogs without a screen, driven by a script of steps. Each
// step names the page it expects and acts on it. Message boxes are recorded and answered
// with OK. Used by the tests and for unattended runs.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Ui.h"
#include "platform/headless/HeadlessDialogWindow.h"

namespace setup::headless {

class ScriptedUi : public IUserInterface {
public:
    using Action = std::function<void(HeadlessDialogWindow&)>;

    // Queues a step: when a dialog captioned `caption` waits for the user, run `action` on it.
    ScriptedUi& On(const std::string& caption, Action action);
    // Called on every message pump with the newest visible dialog (or none).
    std::function<void(HeadlessDialogWindow*)> onPump;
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
    int WaitCursorCount() const { return m_waitCount; }
    int StepsLeft() const { return static_cast<int>(m_steps.size()); }
    // Captions of the dialogs currently open, oldest first.
    std::vector<HeadlessDialogWindow*> OpenDialogs() const { return m_open; }

    std::unique_ptr<IDialogWindow> CreateDialogWindow(CDialog& host, int templateId) override;
    void ShowMessage(const std::string& text) override;
    void BeginWaitCursor() override { ++m_waitCount; }
    void RestoreWaitCursor() override {}
    void EndWaitCursor() override;
    void PumpMessages() override;
    std::string LoadText(int id) override;
    IconHandle LoadIconResource(int id) override;

    // Used by the dialog windows.
    void Record(const std::string& entry) { m_log.push_back(entry); }
    void Fail(const std::string& what) { m_failures.push_back(what); }
    void Opened(HeadlessDialogWindow* window) { m_open.push_back(window); }
    void Closed(HeadlessDialogWindow* window);
    // Runs the next step on a waiting dialog; false when the dialog must give up.
    virtual bool RunNextStep(HeadlessDialogWindow& window);

private:
    struct Step {
        std::string caption;
        Action action;
    };
    std::deque<Step> m_steps;
    std::vector<std::string> m_log;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_failures;
    std::vector<HeadlessDialogWindow*> m_open;
    int m_waitCount = 0;
    bool m_inPump = false;
};

}  // namespace setup::headless
