#pragma once
// The user of a run without questions, on the user interface without a screen. Every page is
// answered with its default button ("&Weiter >", "&Beenden" on the last page) the first
// time it waits. A page that waits a second time was sent back by the page after it,
// which refused to go on (too little room, nothing to copy, a dry run): the run is over,
// and the page ends without a further word. A message is answered with OK.
//
// A stop request (a signal on Linux) acts as "Abbrechen": the copy page stops after the
// file in hand, any other waiting page cancels the wizard.
//
// One dialog template may be shown for real by another user interface (the copy page of
// a silent run on Windows, whose "Abbrechen" then works as always); its messages are
// pumped there too.
#include <csignal>

#include "platform/headless/HeadlessUi.h"

namespace setup::headless {

class UnattendedUi : public HeadlessUi {
public:
    // stopRequested: set from outside, for example by a signal handler; may be null.
    explicit UnattendedUi(const volatile std::sig_atomic_t* stopRequested = nullptr, IUserInterface* shown = nullptr,
                          int shownTemplate = 0)
        : m_stopRequested(stopRequested), m_shown(shown), m_shownTemplate(shownTemplate) {}

    std::unique_ptr<IDialogWindow> CreateDialogWindow(CDialog& host, int templateId) override;
    void BeginWaitCursor() override;
    void RestoreWaitCursor() override;
    void EndWaitCursor() override;
    void PumpMessages() override;
    bool RunNextStep(HeadlessDialogWindow& window) override;

private:
    bool StopRequested() const { return m_stopRequested && *m_stopRequested; }

    const volatile std::sig_atomic_t* m_stopRequested;
    IUserInterface* m_shown;
    int m_shownTemplate;
};

}  // namespace setup::headless
