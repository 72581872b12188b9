#pragma once
// The copy progress page as the installation engine sees it, recording what it is shown.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "install/CopyEngine.h"

namespace setup::test {

// The copy progress page as the engine sees it.
class CopyPageDouble : public ICopyPage {
public:
    std::vector<std::string> statusTexts;
    std::vector<std::string> progress;  // "range 0 n", "step 1", "pos 0", "stepit"
    int lower = 0, upper = 0, pos = 0, step = 0, stepIts = 0;
    std::atomic<bool> abort{false};  // may be set by a file system callback on a worker
    WindowHandle owner = reinterpret_cast<WindowHandle>(static_cast<intptr_t>(0x5150));

    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    void ProgressSetRange(int low, int high) override;
    void ProgressSetStep(int size) override;
    void ProgressSetPos(int position) override;
    void ProgressStepIt() override;
    bool AbortRequested() const override { return abort; }
    WindowHandle OwnerWindow() const override { return owner; }
};

}  // namespace setup::test
