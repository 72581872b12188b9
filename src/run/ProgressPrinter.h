#pragma once
// The progress of a copy without a window, as text: on a terminal one bar line that is
// drawn anew as the copy page's bar moves, otherwise one line per stock.
#include <functional>
#include <string>

#include "platform/headless/HeadlessDialogWindow.h"

namespace setup::headless {

class ProgressPrinter {
public:
    // write receives Windows-1252 text, line breaks and carriage returns included.
    ProgressPrinter(bool terminal, std::function<void(const std::string&)> write)
        : m_terminal(terminal), m_write(std::move(write)) {}

    // The copy (or what verb names: "Prüfe", ...) starts on a stock of so many files.
    void StockStarting(const std::string& section, int files, const std::string& verb = "Kopiere");
    // A message pump with the newest visible dialog: redraws the bar of a copy page.
    void Pump(const HeadlessDialogWindow* page);
    // Ends the bar's line, if one was drawn.
    void Finish();

private:
    bool m_terminal;
    std::function<void(const std::string&)> m_write;
    std::string m_stock;
    std::string m_lastBar;
};

}  // namespace setup::headless
