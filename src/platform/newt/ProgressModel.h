#pragma once
// A progress bar's range, step and position, with a full 32-bit range.
#include <cstdint>

namespace setup::newtui {

class ProgressModel {
public:
    // The range; the position is kept inside it.
    void SetRange(int lower, int upper);
    void SetStep(int step) { m_step = step; }
    // The position, kept inside the range.
    void SetPos(int pos);
    // Advances by one step; past the upper end the bar starts over from the lower end.
    void StepIt();

    int Lower() const { return m_lower; }
    int Upper() const { return m_upper; }
    int Pos() const { return m_pos; }
    // The filled part in millionths of the whole bar.
    int64_t Millionths() const;

private:
    int m_lower = 0;
    int m_upper = 100;
    int m_step = 10;
    int m_pos = 0;
};

}  // namespace setup::newtui
