#include "platform/newt/NewtUserInterface.h"

#include <newt.h>
#include <slang.h>

#include "platform/ProgramName.h"
#include "platform/newt/NewtDialogWindow.h"
#include "platform/newt/NewtMessageBox.h"
#include "res/Templates.h"

namespace setup::newtui {

namespace {

// The program's icon exists once; in a terminal it is never drawn.
int g_iconResource = IDI_SETUP;

}  // namespace

NewtUserInterface::NewtUserInterface(TerminalText text)
    : m_screen(text), m_throttle(kPumpInterval) {
    static char gray[] = "gray", lightgray[] = "lightgray";
    SLtt_set_color(kDisabledColorSet, nullptr, gray, lightgray);
    m_screen.Sync();
}

NewtUserInterface::~NewtUserInterface() = default;

std::unique_ptr<IDialogWindow> NewtUserInterface::CreateDialogWindow(CDialog& host, int templateId) {
    const DialogTemplate* tmpl = FindDialogTemplate(templateId);
    if (!tmpl) return nullptr;
    return std::make_unique<NewtDialogWindow>(m_screen, host, *tmpl);
}

void NewtUserInterface::ShowMessage(const std::string& text) {
    NewtMessageBox box(m_screen, AppTitle(), text);
    box.Run();
}

void NewtUserInterface::BeginWaitCursor() { m_screen.SetBusyCount(++m_busy); }

void NewtUserInterface::RestoreWaitCursor() {
    if (m_busy > 0) m_screen.SetBusyCount(m_busy);
}

void NewtUserInterface::EndWaitCursor() {
    if (m_busy > 0) --m_busy;
    m_screen.SetBusyCount(m_busy);
}

void NewtUserInterface::PumpMessages() {
    if (!m_throttle.Due(PumpThrottle::Clock::now())) return;
    // The keys go to the dialog on top, as a click would; a message box on top has its
    // own loop and is never under a pump.
    if (auto* dialog = dynamic_cast<NewtDialogWindow*>(m_screen.Top()))
        dialog->HandlePendingKeys();
    else
        m_screen.Sync();
}

std::string NewtUserInterface::LoadText(int id) {
    const char* text = FindStringResource(id);
    return text ? text : "";
}

IconHandle NewtUserInterface::LoadIconResource(int id) { return id == IDI_SETUP ? &g_iconResource : nullptr; }

}  // namespace setup::newtui
