#pragma once
// Lets the message pump look at the keyboard and the screen at most once per interval, so
// that a copy that pumps before every file is not slowed by it.
#include <chrono>

namespace setup::newtui {

// The message pump looks at the keyboard and the screen at most this often.
inline constexpr std::chrono::milliseconds kPumpInterval{40};

class PumpThrottle {
public:
    using Clock = std::chrono::steady_clock;

    explicit PumpThrottle(std::chrono::milliseconds interval) : m_interval(interval) {}

    // True when the interval has passed since the last time this said true (and the first time).
    bool Due(Clock::time_point now) {
        if (m_started && now - m_last < m_interval) return false;
        m_started = true;
        m_last = now;
        return true;
    }

private:
    std::chrono::milliseconds m_interval;
    Clock::time_point m_last{};
    bool m_started = false;
};

}  // namespace setup::newtui
