#pragma once
// The rules the answers of a run obey wherever they come from (command line or answer
// file): how a list of stocks and an installation type are written, and which answers
// fit together.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/SetupOptions.h"

namespace setup {

// A comma-separated list of section names, each trimmed of blanks; empty names dropped,
// and a name given again (in any letter case) dropped as well.
// A name in double quotes may hold commas and blanks; two double quotes inside quotes
// stand for one. unclosedQuote, when given, tells whether the text ends inside quotes.
std::vector<std::string> SplitStockList(std::string_view text, bool* unclosedQuote = nullptr);

// The names as SplitStockList reads them back: a name is quoted when it has to be.
std::string JoinStockList(const std::vector<std::string>& names);

// "complete" or "custom" in any letter case; -1 for anything else.
int ParseInstallType(std::string_view text);

// How the answers are spelled where they were given, for the messages.
struct AnswerSpelling {
    std::string dir;          // "--dir", "/DIR", "Dir="
    std::string inPlace;      // "--in-place", "/INPLACE", "InPlace=1"
    std::string stocks;       // "--stocks", "/STOCKS", "Stocks="
    std::string typeComplete; // "--type=complete", "/TYPE=complete", "Type=complete"
};

// Checks that the answers fit together, and lets named stocks imply a custom
// installation. The German sentence of the first conflict, or nothing.
std::optional<std::string> SettleAnswers(SetupAnswers& answers, const AnswerSpelling& spelling);

}  // namespace setup
