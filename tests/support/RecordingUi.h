/*
 * Keeps the text of each ShowMessage call in call order and answers the other calls with nothing:
 * no window, no icon, an empty text.
 */
#pragma once
// A user interface that records its messages and shows nothing.
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace setup::test {

class RecordingUi : public IUserInterface {
public:
    std::vector<std::string> messages;

    // Null leaves the caller without a window, so this suits code that only shows messages.
    std::unique_ptr<IDialogWindow> CreateDialogWindow(CDialog&, int) override { return nullptr; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void BeginWaitCursor() override {}
    void RestoreWaitCursor() override {}
    void EndWaitCursor() override {}
    void PumpMessages() override {}
    std::string LoadText(int) override { return {}; }
    IconHandle LoadIconResource(int) override { return nullptr; }
};

}  // namespace setup::test
