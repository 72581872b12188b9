#pragma once
// A stock's size on the target drive: its tree on the medium, every file rounded to the
// drive's clusters, and its file count. The one measure of a stock's size, for the
// selection page, a complete installation, the copy's room and the upkeep.
#include <cstdint>
#include <memory>
#include <string>

#include "model/StockTree.h"

namespace setup {

class CDataset;
class CSetupData;

// Walks the tree of a search pattern "directory\*.*" and adds to size every file's length
// rounded to data's cluster size (the clusters it fills plus one more), in 64 bits, and one
// to count for each file. False when the first search finds nothing or its listing fails
// part-way, with size and count unchanged. tree, when given, receives the tree found (null
// when false), so that the copy and the comparisons need not list the medium again.
bool ScanDatasetSize(CSetupData& data, std::string pattern, int64_t& size, int32_t& count,
                     std::shared_ptr<const StockTree>* tree = nullptr);

// Measures one stock on the medium: size and file count start at 0, the tree is scanned,
// and the size is turned into kilobytes (rounded down); the tree found is kept with the
// stock for the copy. True when the stock's directory could be searched.
bool ScanDatasetSize(CSetupData& data, CDataset& dataset);

}  // namespace setup
