#include "run/SetupLog.h"

#include <ctime>

#include "base/ControlCharacters.h"

namespace setup {

void CSetupLog::Line(const std::string& text) {
    if (!m_file) return;
    const std::time_t now = std::time(nullptr);
    char stamp[32] = "0000-00-00 00:00:00";
    if (const std::tm* local = std::localtime(&now)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", local);
    if (m_file->AppendLine(std::string(stamp) + " " + OneLine(text)) || m_failed) return;
    m_failed = true;
    if (onFailure && m_required) onFailure();
}

}  // namespace setup
