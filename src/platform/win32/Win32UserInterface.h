#pragma once
// Message boxes, the counted busy cursor, the message pump and resources on Windows.
#include <windows.h>

#include <memory>
#include <string>

#include "platform/Ui.h"

namespace setup::win32 {

class Win32UserInterface : public IUserInterface {
public:
    std::unique_ptr<IDialogWindow> CreateDialogWindow(CDialog& host, int templateId) override;

    void ShowMessage(const std::string& text) override;

    void BeginWaitCursor() override;
    void RestoreWaitCursor() override;
    void EndWaitCursor() override;

    void PumpMessages() override;

    std::string LoadText(int id) override;
    IconHandle LoadIconResource(int id) override;

private:
    HCURSOR WaitCursor();

    int m_nWaitCount = 0;
    HCURSOR m_hcurRestore = nullptr;
    HCURSOR m_hcurWait = nullptr;
};

// The application title: the executable's file name without its extension ("SETUP").
std::string ApplicationTitle();

}  // namespace setup::win32
