/*
 * Wraps another user interface and passes each call on unchanged; ShowMessage alone does more, as
 * it also writes to the log. The inner interface and the log are held by reference, so both must
 * outlive this object.
 */
#pragma once
// A user interface that puts every message it shows into the run's log as well.
#include "run/SetupLog.h"
#include "platform/Ui.h"

namespace setup {

class CLoggingUserInterface : public IUserInterface {
public:
    CLoggingUserInterface(IUserInterface& inner, CSetupLog& log) : m_inner(inner), m_log(log) {}

    std::unique_ptr<IDialogWindow> CreateDialogWindow(CDialog& host, int templateId) override {
        return m_inner.CreateDialogWindow(host, templateId);
    }
    void ShowMessage(const std::string& text) override {
        // Logged first, so the line is already written while the message is still waiting for its
        // answer.
        m_log.Line("Meldung: " + text);
        m_inner.ShowMessage(text);
    }
    void BeginWaitCursor() override { m_inner.BeginWaitCursor(); }
    void RestoreWaitCursor() override { m_inner.RestoreWaitCursor(); }
    void EndWaitCursor() override { m_inner.EndWaitCursor(); }
    void PumpMessages() override { m_inner.PumpMessages(); }
    std::string LoadText(int id) override { return m_inner.LoadText(id); }
    IconHandle LoadIconResource(int id) override { return m_inner.LoadIconResource(id); }

private:
    IUserInterface& m_inner;
    CSetupLog& m_log;
};

}  // namespace setup
