// Size of one stock's directory tree on the target drive, every file rounded to clusters.
#include <memory>
#include <string>

#include "model/MediumLayout.h"
#include "model/SetupData.h"
#include "platform/Platform.h"

namespace setup {
namespace {

// The cluster size assumed while none is known: m_nClusterSize is 0 before the first drive
// measurement and stays 0 for a network root on the Windows 95 family. 32768 is what the
// measurement itself assumes when its device call fails, and it keeps the division safe.
constexpr int64_t kFallbackClusterSize = 32768;

}  // namespace

bool CSetupData::ScanDatasetSize(std::string pattern, int64_t& size, int32_t& count) {
    std::unique_ptr<IDirectorySearch> search = Sys().fs->FindFirst(pattern);
    if (!search) return false;

    const int64_t cluster = m_nClusterSize > 0 ? m_nClusterSize : kFallbackClusterSize;
    FindEntry entry;
    while (search->Next(entry)) {
        if (entry.isDots) continue;
        if (entry.isDirectory) {
            // A linked directory is not walked: a cycle would never end, and a link into the
            // tree would count its files twice. A subdirectory that cannot be searched adds
            // nothing, like an empty one.
            if (!entry.isDirectoryLink) ScanDatasetSize(entry.fullPath + kAllEntries, size, count);
            continue;
        }
        // Every file takes the clusters its length fills plus one more, and the sum is kept
        // in 64 bits so that files and stocks of 2 GiB and more are counted right.
        const int64_t length = static_cast<int64_t>(entry.size);
        size += (length / cluster + 1) * cluster;
        ++count;
    }
    return true;
}

}  // namespace setup
