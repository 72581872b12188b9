#pragma once
// The status of the installed stocks, as a table: a header line, one line per registered
// stock and one per stock whose key is gone while its trusted record is left, fields
// separated by tabs. Each line names the stock's folder and its state (the folder, what is
// wrong with the key's values, a removal or installation that did not finish, the entry in
// Windows' list) and how the stock stands to the medium beside the program.
#include <string>
#include <vector>

#include "model/SetupData.h"
#include "upkeep/StockInventory.h"

namespace setup {

inline constexpr char kStatusHeader[] = "Abschnitt\tHerstellername\tBestandsnummer\tPfad\tZustand\tMedium";

// The medium's record of a stock it offers (a stock number other than 0); null otherwise,
// and without a medium.
const CDataset* OfferedStock(const CSetupData* medium, const std::string& section);

// The table of stocks, the header first; medium is null when there is none.
std::vector<std::string> StatusTable(IFileSystem& fs, const std::vector<RegisteredStock>& stocks,
                                     const CSetupData* medium);

}  // namespace setup
