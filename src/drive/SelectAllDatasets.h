#pragma once

namespace setup {

// The complete installation's selection: measures every stock with a stock number and
// selects each whose directory exists, leaving its size in kilobytes.
void SelectAllDatasets();

}  // namespace setup
