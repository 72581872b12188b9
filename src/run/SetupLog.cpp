/*
 * Flattens each event's text to one line, stamps it and appends it to the file; the first failed
 * append is remembered for the rest of the run.
 */
#include "run/SetupLog.h"

#include <ctime>

#include "base/ControlCharacters.h"

namespace setup {

std::string OneLine(const std::string& text) {
    std::string line;
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
    for (size_t i = 0; i < end; ++i) {
        const char c = text[i];
        // The pair counts as one break, left to its line feed: "a\r\nb\r\n" becomes "a / b".
        if (c == '\r' && i + 1 < end && text[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r')
            line += " / ";
        else if (IsControlCharacter(c))
            line += ' ';
        else
            line += c;
    }
    return line;
}

void CSetupLog::Line(const std::string& text) {
    if (!m_file) return;
    const std::time_t now = std::time(nullptr);
    char stamp[32] = "0000-00-00 00:00:00";
    if (const std::tm* local = std::localtime(&now)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", local);
    // Lines after a failure are still attempted, but onFailure is not called again.
    if (m_file->AppendLine(std::string(stamp) + " " + OneLine(text)) || m_failed) return;
    m_failed = true;
    if (onFailure && m_required) onFailure();
}

}  // namespace setup
