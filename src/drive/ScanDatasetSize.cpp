// Size of one stock's directory tree on the target drive, every file rounded to clusters.
#include "drive/ScanDatasetSize.h"

#include "base/TextCase.h"
#include "model/CopyThreads.h"
#include "model/MediumLayout.h"
#include "model/SetupData.h"
#include "model/StockTreeWalk.h"

namespace setup {
namespace {

// The cluster size assumed while none is known: m_nClusterSize is 0 before the first drive
// measurement and stays 0 for a network root on the Windows 95 family. 32768 is what the
// measurement itself assumes when its device call fails, and it keeps the division safe.
constexpr int64_t kFallbackClusterSize = 32768;

// Every file of folder adds its length rounded to clusterSize (the clusters it fills plus
// one more) to size and one to count, in 64 bits, so that files and stocks of 2 GiB and
// more are counted right.
void AddFolder(const StockFolder& folder, int64_t clusterSize, int64_t& size, int32_t& count) {
    for (const StockTreeEntry& entry : folder.entries) {
        switch (entry.kind) {
            case StockTreeEntry::Kind::kFile:
                size += (static_cast<int64_t>(entry.size) / clusterSize + 1) * clusterSize;
                ++count;
                break;
            case StockTreeEntry::Kind::kFolder: AddFolder(*entry.folder, clusterSize, size, count); break;
            case StockTreeEntry::Kind::kUnreadableFolder: break;  // adds nothing, like an empty one
        }
    }
}

// Whether the copy follows the scan of this stock at once: so in a run without questions, for
// every stock of a complete installation and for those named of a custom one.
bool CopyFollows(const CSetupData& data, const CDataset& dataset) {
    if (!data.m_copySettings.copyFollowsScan) return false;
    if (!data.m_pPresets || !data.m_pPresets->stocks) return true;
    for (const std::string& name : *data.m_pPresets->stocks)
        if (EqualsNoCase(name, dataset.m_strSection)) return true;
    return false;
}

std::shared_ptr<const StockTree> Scan(CSetupData& data, const std::string& pattern, bool forCopy, int64_t& size,
                                      int32_t& count) {
    std::shared_ptr<const StockTree> found =
        forCopy ? WalkStockTreeForCopy(pattern, CopyThreads(data)) : WalkStockTreeOf(pattern, CopyThreads(data));
    if (!found) return nullptr;
    const int64_t cluster = data.m_nClusterSize > 0 ? data.m_nClusterSize : kFallbackClusterSize;
    AddFolder(found->root, cluster, size, count);
    return found;
}

}  // namespace

bool ScanDatasetSize(CSetupData& data, std::string pattern, int64_t& size, int32_t& count,
                     std::shared_ptr<const StockTree>* tree) {
    std::shared_ptr<const StockTree> found = Scan(data, pattern, false, size, count);
    if (tree) *tree = found;
    return found != nullptr;
}

bool ScanDatasetSize(CSetupData& data, CDataset& dataset) {
    dataset.m_nSize = 0;
    dataset.m_nFileCount = 0;
    dataset.m_pTree = Scan(data, StockPattern(data.m_strSourceDir, dataset.m_strSection), CopyFollows(data, dataset),
                           dataset.m_nSize, dataset.m_nFileCount);
    dataset.m_nSize /= 1024;  // bytes to kilobytes, rounded down
    return dataset.m_pTree != nullptr;
}

}  // namespace setup
