#include "run/ProgressPrinter.h"

#include <algorithm>
#include <cstdint>

#include "base/ControlCharacters.h"
#include "res/ResourceIds.h"

namespace setup::headless {

namespace {
constexpr int kBarWidth = 30;
constexpr size_t kStatusWidth = 36;
}  // namespace

void ProgressPrinter::StockStarting(const std::string& section, int files, const std::string& verb) {
    // Names from the medium are shown without their control characters, as in the log.
    m_stock = OneLine(section);
    if (!m_terminal) m_write(verb + " " + m_stock + " (" + std::to_string(files) + " Dateien)\n");
}

void ProgressPrinter::Pump(const HeadlessDialogWindow* page) {
    // The bar counts the stocks' files, so it starts with the first stock.
    if (!m_terminal || m_stock.empty() || !page || page->TemplateId() != IDD_COPY_PROGRESS) return;
    const ControlState& bar = page->Control(IDC_PROGRESS);
    const int span = std::max(1, bar.upper - bar.lower);
    const int done = std::clamp(bar.pos - bar.lower, 0, span);
    const int filled = static_cast<int>(static_cast<int64_t>(done) * kBarWidth / span);
    // Built by appending: gcc 12 at -O3 warns falsely (-Wrestrict) on chains of + here.
    std::string line = "[";
    line.append(static_cast<size_t>(filled), '#');
    line.append(static_cast<size_t>(kBarWidth - filled), '-');
    line += "] ";
    line += std::to_string(done);
    line += '/';
    line += std::to_string(span);
    line += ' ';
    // The stock and the name of the file in hand ("Kopiere Badplandatei... <name>").
    std::string status = m_stock;
    const std::string& file = page->Control(IDC_STATUS).text;
    const size_t name = file.find("... ");
    if (name != std::string::npos) status += ": " + OneLine(file.substr(name + 4));
    if (status.size() > kStatusWidth) status.resize(kStatusWidth);
    line += status;
    if (line == m_lastBar) return;
    m_lastBar = line;
    m_write('\r' + line + "\x1b[K");
}

void ProgressPrinter::Finish() {
    if (!m_lastBar.empty()) m_write("\n");
    m_lastBar.clear();
}

}  // namespace setup::headless
