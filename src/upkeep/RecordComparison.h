#pragma once
// Compares an installed stock's folder with the stock's record, without the medium: every
// file the record lists must be there with its recorded size and, where the record keeps
// one, its recorded fingerprint. Files present only in the installation are listed too;
// they are no fault. Each folder is listed once and each file read at most once, only when
// its size agrees and the record has its fingerprint.
#include <string>
#include <vector>

#include "install/StockRecord.h"
#include "upkeep/TreeComparison.h"

namespace setup {

// installed: the stock's folder without a trailing backslash. Of hooks, beforeFile,
// afterFile (once per recorded file, in the record's order) and threads are used. A missing
// folder makes every recorded file missing.
ComparisonEnd CompareWithRecord(IFileSystem& fs, const std::string& installed, const StockRecord& record,
                                const ComparisonHooks& hooks, std::vector<FileDifference>& differences);

}  // namespace setup
