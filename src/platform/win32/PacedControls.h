#pragma once
// The static texts and progress bars of one dialog, paced. A page that changes its status line
// and steps its bar for every file it copies would otherwise spend more time painting than
// copying, because both controls paint themselves on every change. Here every change is kept
// at once and reaches the control (and so the screen) at most once per interval: at once when
// the interval since the last time is over, otherwise when it ends (a timer of the dialog,
// served by whatever message loop or pump the thread runs next), and at once before a message
// box or another dialog comes up (ApplyEverywhere), so that neither appears over an old state.
#include <windows.h>

#include <chrono>
#include <map>
#include <string>

namespace setup::win32 {

class PacedControls {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kInterval{30};
    // The dialog's timer that applies what is held once the interval is over.
    static constexpr UINT_PTR kTimerId = 0x5043;

    PacedControls() = default;
    ~PacedControls();
    PacedControls(const PacedControls&) = delete;
    PacedControls& operator=(const PacedControls&) = delete;

    // The dialog the controls belong to; null once it is gone, which drops what is held.
    void Attach(HWND dialog);

    void SetText(int id, const std::string& text);
    // The text held back for the control; null when the control shows the latest one.
    const std::string* HeldText(int id) const;

    // The range and the step reach the bar at once (neither paints it by itself); the
    // position is kept the way the bar itself keeps it and applied paced.
    void SetRange(int id, int lower, int upper);
    void SetStep(int id, int step);
    void SetPos(int id, int pos);
    void StepIt(int id);

    // Gives the controls every change held back, now.
    void Apply();
    // Apply for every dialog of the program that holds something back.
    static void ApplyEverywhere();

    // A progress bar as the bar itself keeps it. Every change of the bar passes through here,
    // so it starts with the values of every new bar.
    struct Bar {
        int lower = 0;
        int upper = 100;
        int step = 10;
        int pos = 0;
        bool held = false;  // the position is not applied yet
    };

private:
    void Changed();
    void Disarm();

    HWND m_dialog = nullptr;
    std::map<int, std::string> m_texts;
    std::map<int, Bar> m_bars;
    Clock::time_point m_lastApplied{};
    bool m_everApplied = false;
    bool m_holding = false;
    bool m_timerArmed = false;
};

}  // namespace setup::win32
