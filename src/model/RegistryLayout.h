#pragma once
// Where a stock is recorded below HKEY_LOCAL_MACHINE.
#include <string>

namespace setup {

inline constexpr char kStockKeyBase[] = "SOFTWARE\\Kelvaro\\Version 2.0\\";

// "SOFTWARE\Kelvaro\Version 2.0\<section>": the key of one stock, which holds "Pfad",
// "Herstellername" and "Bestandsnummer".
inline std::string StockKeyPath(const std::string& section) { return kStockKeyBase + section; }

}  // namespace setup
