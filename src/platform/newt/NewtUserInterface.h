#pragma once
// The user interface in a terminal, on newt: dialog windows from the templates, the common
// message box, the busy state in the help line, and a message pump that handles the keys
// typed while the program works.
#include <memory>
#include <string>

#include "platform/Ui.h"
#include "platform/newt/PumpThrottle.h"
#include "platform/newt/Screen.h"

namespace setup::newtui {

class NewtUserInterface : public IUserInterface {
public:
    // newt must be running (newtInit) for as long as this object is used.
    explicit NewtUserInterface(TerminalText text);
    ~NewtUserInterface() override;

    Screen& TheScreen() { return m_screen; }

    std::unique_ptr<IDialogWindow> CreateDialogWindow(CDialog& host, int templateId) override;
    void ShowMessage(const std::string& text) override;
    void BeginWaitCursor() override;
    void RestoreWaitCursor() override;
    void EndWaitCursor() override;
    void PumpMessages() override;
    std::string LoadText(int id) override;
    IconHandle LoadIconResource(int id) override;

private:
    Screen m_screen;
    PumpThrottle m_throttle;
    int m_busy = 0;
};

}  // namespace setup::newtui
