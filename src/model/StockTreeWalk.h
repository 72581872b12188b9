#pragma once
// The one walk of a stock's tree on the medium, for the size scan, the copy, verify,
// repair and the check of a medium: every folder and file of one stock with its length,
// modification time and attributes (model/StockTree.h), so that the copy need not ask the
// medium again. Folders are searched on up to threads workers at once; the tree keeps the
// order the file system gave within each folder, whatever order the searches ran in.
#include <cstdint>
#include <memory>
#include <string>

#include "model/StockTree.h"
#include "platform/FileSystem.h"

namespace setup {

// Shown every entry the walk finds, so that a check of the medium sees exactly the files
// the wizard measures and copies. Told on the walking thread, depth first, as a plain
// recursive walk goes.
class IStockWalkWatcher {
public:
    virtual ~IStockWalkWatcher() = default;
    // A directory could be searched; its entries follow, then DirectoryLeft.
    virtual void DirectoryEntered(const std::string& pattern) = 0;
    virtual void DirectoryLeft() = 0;
    // Every entry except "." and "..", files and directories, links included; a directory
    // that is walked is walked right after its entry.
    virtual void Entry(const FindEntry& entry) = 0;
    // A directory below the walked one that cannot be searched (unreadable, its listing
    // failed part-way, or its path too long for a search); the walk goes on without it.
    virtual void DirectoryNotSearched(const FindEntry& /*directory*/) {}
};

// The tree of a search pattern "directory\*.*"; null when its first search finds nothing
// or its listing fails part-way. A subfolder that cannot be searched, or whose listing
// fails part-way, stays in the tree as unreadable (without any of its entries, and none of
// its subfolders walked); folder links are left out. watcher, when given, is told of every
// entry; the walk then runs on the calling thread alone.
std::unique_ptr<StockTree> WalkStockTreeOf(const std::string& pattern, int threads,
                                           IStockWalkWatcher* watcher = nullptr);

// The same walk for a copy that follows at once: the files of each folder whose listing took
// a round trip an entry (a share) are held for it (IFileSystem::HoldForCopy) right after the
// folder is listed.
std::unique_ptr<StockTree> WalkStockTreeForCopy(const std::string& pattern, int threads);

// Whether every folder of the tree was listed to its end (no folder is unreadable): only
// then does the tree show everything the medium holds.
bool StockFolderComplete(const StockFolder& folder);

}  // namespace setup
