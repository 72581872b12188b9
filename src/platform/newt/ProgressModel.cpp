#include "platform/newt/ProgressModel.h"

#include <algorithm>

namespace setup::newtui {

void ProgressModel::SetRange(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
    SetPos(m_pos);
}

void ProgressModel::SetPos(int pos) {
    m_pos = m_upper >= m_lower ? std::clamp(pos, m_lower, m_upper) : m_lower;
}

void ProgressModel::StepIt() {
    int64_t next = static_cast<int64_t>(m_pos) + m_step;
    const int64_t span = static_cast<int64_t>(m_upper) - m_lower;
    if (next > m_upper) next = span > 0 ? m_lower + (next - m_lower) % span : m_lower;
    if (next < m_lower) next = m_lower;
    m_pos = static_cast<int>(next);
}

int64_t ProgressModel::Millionths() const {
    const int64_t span = static_cast<int64_t>(m_upper) - m_lower;
    if (span <= 0) return 0;
    return (static_cast<int64_t>(m_pos) - m_lower) * 1000000 / span;
}

}  // namespace setup::newtui
