#include "platform/win32/Win32UserInterface.h"

#include "platform/ProgramName.h"
#include "platform/win32/PacedControls.h"
#include "platform/win32/Win32DialogWindow.h"
#include "res/Templates.h"

namespace setup::win32 {

std::string ApplicationTitle() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return TitleOf(std::string(path, length < MAX_PATH ? length : 0));
}

std::unique_ptr<IDialogWindow> Win32UserInterface::CreateDialogWindow(CDialog& host, int templateId) {
    return std::make_unique<Win32DialogWindow>(host, FindDialogTemplate(templateId));
}

void Win32UserInterface::ShowMessage(const std::string& text) {
    const std::string title = ApplicationTitle();
    // The page behind shows its latest state, so that the message appears over the file it is about.
    PacedControls::ApplyEverywhere();
    MessageBoxA(GetActiveWindow(), text.c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// Loaded once: the copy shows the busy cursor again before every file, and loading a cursor
// costs far more than setting it.
HCURSOR Win32UserInterface::WaitCursor() {
    if (!m_hcurWait) m_hcurWait = LoadCursorA(nullptr, MAKEINTRESOURCEA(32514));  // IDC_WAIT
    return m_hcurWait;
}

void Win32UserInterface::BeginWaitCursor() {
    const HCURSOR previous = SetCursor(WaitCursor());
    if (m_nWaitCount++ == 0) m_hcurRestore = previous;
}

void Win32UserInterface::RestoreWaitCursor() {
    if (m_nWaitCount > 0) SetCursor(WaitCursor());
}

void Win32UserInterface::EndWaitCursor() {
    if (m_nWaitCount == 0) return;
    if (--m_nWaitCount == 0)
        SetCursor(m_hcurRestore);
    else
        RestoreWaitCursor();
}

void Win32UserInterface::PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::string Win32UserInterface::LoadText(int id) {
    char buffer[1024] = {};
    const int length = LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(id), buffer, sizeof buffer);
    return std::string(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}

IconHandle Win32UserInterface::LoadIconResource(int id) {
    return LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
}

}  // namespace setup::win32
