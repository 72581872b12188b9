#include "platform/win32/PacedControls.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace setup::win32 {
namespace {

// The dialogs holding changes back. The program has one thread, which owns all its dialogs.
std::vector<PacedControls*>& Holding() {
    static std::vector<PacedControls*> holding;
    return holding;
}

void Forget(PacedControls* controls) {
    auto& holding = Holding();
    holding.erase(std::remove(holding.begin(), holding.end(), controls), holding.end());
}

// A position brought into the bar's range the way the bar does it.
int Clamped(const PacedControls::Bar& bar, int pos) {
    if (pos < bar.lower) pos = bar.lower;
    if (pos > bar.upper) pos = bar.upper;
    return pos;
}

}  // namespace

PacedControls::~PacedControls() { Attach(nullptr); }

void PacedControls::Attach(HWND dialog) {
    Disarm();
    m_texts.clear();
    m_bars.clear();
    m_everApplied = false;
    if (m_holding) Forget(this);
    m_holding = false;
    m_dialog = dialog;
}

void PacedControls::SetText(int id, const std::string& text) {
    // A window text ends at its first NUL.
    m_texts[id] = text.substr(0, text.find('\0'));
    Changed();
}

const std::string* PacedControls::HeldText(int id) const {
    const auto found = m_texts.find(id);
    return found == m_texts.end() ? nullptr : &found->second;
}

void PacedControls::SetRange(int id, int lower, int upper) {
    Bar& bar = m_bars[id];
    bar.lower = lower;
    bar.upper = upper;
    bar.pos = Clamped(bar, bar.pos);
    // The bar keeps its own position inside the new range the same way; a position still
    // held back follows when it is applied.
    if (m_dialog) SendDlgItemMessageA(m_dialog, id, PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}

void PacedControls::SetStep(int id, int step) {
    m_bars[id].step = step;
    if (m_dialog) SendDlgItemMessageA(m_dialog, id, PBM_SETSTEP, static_cast<WPARAM>(step), 0);
}

void PacedControls::SetPos(int id, int pos) {
    Bar& bar = m_bars[id];
    bar.pos = Clamped(bar, pos);
    bar.held = true;
    Changed();
}

void PacedControls::StepIt(int id) {
    Bar& bar = m_bars[id];
    // Past either end the bar starts over from the other, as the control itself does.
    if (bar.lower != bar.upper) {
        const int64_t lower = bar.lower;
        const int64_t span = static_cast<int64_t>(bar.upper) - lower;
        int64_t pos = static_cast<int64_t>(bar.pos) + bar.step;
        if (pos > bar.upper) pos = (pos - lower) % span + lower;
        if (pos < bar.lower) pos = (pos - lower) % span + bar.upper;
        bar.pos = static_cast<int>(pos);
    }
    bar.held = true;
    Changed();
}

void PacedControls::Changed() {
    const Clock::time_point now = Clock::now();
    const Clock::duration since = now - m_lastApplied;
    if (!m_everApplied || since >= kInterval) return Apply();
    if (!m_holding) {
        Holding().push_back(this);
        m_holding = true;
    }
    if (!m_timerArmed && m_dialog) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(kInterval - since).count();
        m_timerArmed = SetTimer(m_dialog, kTimerId, static_cast<UINT>(std::max<int64_t>(left, 1)), nullptr) != 0;
    }
}

void PacedControls::Disarm() {
    if (m_timerArmed && m_dialog) KillTimer(m_dialog, kTimerId);
    m_timerArmed = false;
}

void PacedControls::Apply() {
    Disarm();
    if (m_holding) Forget(this);
    m_holding = false;
    m_everApplied = true;
    m_lastApplied = Clock::now();
    if (!m_dialog) return;
    for (const auto& [id, text] : m_texts) SetDlgItemTextA(m_dialog, id, text.c_str());
    m_texts.clear();
    for (auto& [id, bar] : m_bars) {
        if (!bar.held) continue;
        bar.held = false;
        SendDlgItemMessageA(m_dialog, id, PBM_SETPOS, static_cast<WPARAM>(bar.pos), 0);
    }
}

void PacedControls::ApplyEverywhere() {
    const std::vector<PacedControls*> holding = Holding();
    for (PacedControls* controls : holding) controls->Apply();
}

}  // namespace setup::win32
