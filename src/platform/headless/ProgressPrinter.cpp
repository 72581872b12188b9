/*
 * Reports copying as text: on a terminal one bar line redrawn in place, otherwise one plain line
 * per section. StockStarting sets the section name that Pump puts before the file name, and
 * m_lastBar tells Pump and Finish what is on the line.
 */
#include "platform/headless/ProgressPrinter.h"

#include <algorithm>

#include "res/ResourceIds.h"

namespace setup::headless {

namespace {
constexpr int kBarWidth = 30;
constexpr size_t kStatusWidth = 36;
}  // namespace

void ProgressPrinter::StockStarting(const std::string& section, int files) {
    m_stock = section;
    if (!m_terminal) m_write("Kopiere " + section + " (" + std::to_string(files) + " Dateien)\n");
}

void ProgressPrinter::Pump(const HeadlessDialogWindow* page) {
    if (!m_terminal || !page || page->TemplateId() != IDD_COPY_PROGRESS) return;
    const ControlState& bar = page->Control(IDC_PROGRESS);
    // At least 1, so an empty range cannot cause a division by zero below.
    const int span = std::max(1, bar.upper - bar.lower);
    const int done = std::clamp(bar.pos - bar.lower, 0, span);
    // 45 of 90 gives 45 * 30 / 90 = 15 filled cells.
    const int filled = done * kBarWidth / span;
    std::string status = m_stock.empty() ? std::string() : m_stock + ": ";
    const std::string file = page->Control(IDC_STATUS).text;
    status += file.substr(file.find("... ") == std::string::npos ? 0 : file.find("... ") + 4);
    if (status.size() > kStatusWidth) status.resize(kStatusWidth);
    const std::string line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] " +
                             std::to_string(done) + "/" + std::to_string(span) + " " + status;
    if (line == m_lastBar) return;
    m_lastBar = line;
    // Return goes back to column one, and the escape sequence erases what a longer line left
    // behind.
    m_write("\r" + line + "\x1b[K");
}

void ProgressPrinter::Finish() {
    if (!m_lastBar.empty()) m_write("\n");
    m_lastBar.clear();
}

}  // namespace setup::headless
