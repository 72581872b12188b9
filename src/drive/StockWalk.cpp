#include "drive/StockWalk.h"

#include <memory>

#include "model/MediumLayout.h"
#include "platform/Platform.h"

namespace setup {

bool WalkStockTree(const std::string& pattern, int64_t clusterSize, int64_t& size, int32_t& count,
                   IStockWalkWatcher* watcher) {
    std::unique_ptr<IDirectorySearch> search = Sys().fs->FindFirst(pattern);
    if (!search) return false;
    if (watcher) watcher->DirectoryEntered(pattern);
    const int64_t sizeBefore = size;
    const int32_t countBefore = count;

    FindEntry entry;
    while (search->Next(entry)) {
        if (entry.isDots) continue;
        if (watcher) watcher->Entry(entry);
        if (entry.isDirectory) {
            // A linked directory is not walked: a cycle would never end, and a link into the
            // tree would count its files twice. A subdirectory that cannot be searched, or
            // whose listing fails part-way, adds nothing; a watcher is told of it.
            if (!entry.isDirectoryLink && !WalkStockTree(entry.fullPath + kAllEntries, clusterSize, size, count, watcher) &&
                watcher)
                watcher->DirectoryNotSearched(entry);
            continue;
        }
        // Every file takes the clusters its length fills plus one more, and the sum is kept
        // in 64 bits so that files and stocks of 2 GiB and more are counted right.
        const int64_t length = static_cast<int64_t>(entry.size);
        size += (length / clusterSize + 1) * clusterSize;
        ++count;
    }
    if (watcher) watcher->DirectoryLeft();
    // A listing that failed part-way is no smaller folder: the folder counts as not searched.
    if (!search->Complete()) {
        size = sizeBefore;
        count = countBefore;
        return false;
    }
    return true;
}

}  // namespace setup
