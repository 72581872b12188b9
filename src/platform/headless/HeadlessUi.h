#pragma once
// A user interface without a screen: its dialogs are plain state (HeadlessDialogWindow), a
// message is answered with OK, and whoever derives from it decides what the user does on a
// waiting dialog. The base of the user of a run without questions.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Ui.h"
#include "platform/headless/HeadlessDialogWindow.h"

namespace setup::headless {

class HeadlessUi : public IUserInterface, public IHeadlessOwner {
public:
    // Called on every message pump with the newest visible dialog (or none).
    std::function<void(HeadlessDialogWindow*)> onPump;

    // The dialogs currently open, oldest first.
    std::vector<HeadlessDialogWindow*> OpenDialogs() const { return m_open; }
    // The counted busy cursor: how many begins are not yet ended.
    int WaitCursorCount() const { return m_waitCount; }

    std::unique_ptr<IDialogWindow> CreateDialogWindow(CDialog& host, int templateId) override;
    void ShowMessage(const std::string&) override {}
    void BeginWaitCursor() override { ++m_waitCount; }
    void RestoreWaitCursor() override {}
    void EndWaitCursor() override;
    void PumpMessages() override;
    std::string LoadText(int id) override;
    IconHandle LoadIconResource(int id) override;

    void Opened(HeadlessDialogWindow* window) override { m_open.push_back(window); }
    void Closed(HeadlessDialogWindow* window) override;
    void Record(const std::string&) override {}
    void Fail(const std::string&) override {}

private:
    std::vector<HeadlessDialogWindow*> m_open;
    int m_waitCount = 0;
    bool m_inPump = false;
};

}  // namespace setup::headless
