#pragma once
// The size of one stock on the medium, as the selection page shows it and a complete
// installation counts it.
#include <cstdint>
#include <memory>
#include <string>

#include "model/StockTree.h"

namespace setup {

class CDataset;
class CSetupData;

// Measures one stock on the medium with the target drive's cluster size: size and file
// count start at 0, the tree is scanned, and the size is turned into kilobytes (rounded
// down); the tree found is kept with the stock for the copy. True when the stock's
// directory could be searched.
bool MeasureStock(CSetupData& data, CDataset& dataset);

// The walk of CSetupData::ScanDatasetSize, which adds to size and count as it does, giving
// the tree it found; null when the first search finds nothing (size and count unchanged).
std::shared_ptr<const StockTree> ScanStockTree(CSetupData& data, const std::string& pattern, int64_t& size,
                                               int32_t& count);

}  // namespace setup
