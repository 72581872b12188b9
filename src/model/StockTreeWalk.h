#pragma once
// The size scan's walk that keeps what it found: every folder and file of one stock with
// its length, modification time and attributes (model/StockTree.h), so that the copy need not ask the
// medium again. Folders are searched on up to threads workers at once; the tree keeps the
// order the file system gave within each folder, whatever order the searches ran in.
#include <cstdint>
#include <memory>
#include <string>

#include "model/StockTree.h"

namespace setup {

// The tree of a search pattern "directory\*.*"; null when its first search finds nothing
// or its listing fails part-way. A subfolder that cannot be searched, or whose listing
// fails part-way, stays in the tree as unreadable (without any of its entries); folder
// links are left out.
std::unique_ptr<StockTree> WalkStockTreeOf(const std::string& pattern, int threads);

// Whether every folder of the tree was listed to its end (no folder is unreadable): only
// then does the tree show everything the medium holds.
bool StockFolderComplete(const StockFolder& folder);

// Every file of folder adds its length rounded to clusterSize (the clusters it fills plus
// one more) to size and one to count, in 64 bits.
void SumStockFolder(const StockFolder& folder, int64_t clusterSize, int64_t& size, int32_t& count);

}  // namespace setup
