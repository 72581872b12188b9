// Size of one stock's directory tree on the target drive, every file rounded to clusters.
#include <string>

#include "model/CopyThreads.h"
#include "drive/MeasureStock.h"
#include "model/StockTreeWalk.h"
#include "model/SetupData.h"

namespace setup {
namespace {

// The cluster size assumed while none is known: m_nClusterSize is 0 before the first drive
// measurement and stays 0 for a network root on the Windows 95 family. 32768 is what the
// measurement itself assumes when its device call fails, and it keeps the division safe.
constexpr int64_t kFallbackClusterSize = 32768;

}  // namespace

std::shared_ptr<const StockTree> ScanStockTree(CSetupData& data, const std::string& pattern, int64_t& size,
                                               int32_t& count) {
    std::shared_ptr<const StockTree> tree = WalkStockTreeOf(pattern, CopyThreads(data));
    if (!tree) return nullptr;
    const int64_t cluster = data.m_nClusterSize > 0 ? data.m_nClusterSize : kFallbackClusterSize;
    SumStockFolder(tree->root, cluster, size, count);
    return tree;
}

bool CSetupData::ScanDatasetSize(std::string pattern, int64_t& size, int32_t& count) {
    return ScanStockTree(*this, pattern, size, count) != nullptr;
}

}  // namespace setup
