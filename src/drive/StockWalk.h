#pragma once
// The walk of one stock's directory tree that the size scan makes. A watcher, when given, is
// shown every entry on the way, so that a check of the medium sees exactly the files the
// wizard measures and copies.
#include <cstdint>
#include <string>

#include "platform/FileSystem.h"

namespace setup {

class IStockWalkWatcher {
public:
    virtual ~IStockWalkWatcher() = default;
    // A directory could be searched; its entries follow, then DirectoryLeft.
    virtual void DirectoryEntered(const std::string& pattern) = 0;
    virtual void DirectoryLeft() = 0;
    // Every entry except "." and "..", files and directories, links included.
    virtual void Entry(const FindEntry& entry) = 0;
    // A directory below the walked one that cannot be searched (unreadable, its listing
    // failed part-way, or its path too long for a search); the walk goes on without it.
    virtual void DirectoryNotSearched(const FindEntry& /*directory*/) {}
};

// Walks the tree of a search pattern "directory\*.*": every file adds its length rounded to
// clusterSize (the clusters it fills plus one more) to size and one to count; directories
// are walked into, directory links never. False when the first search finds nothing or its
// listing fails part-way, with size and count unchanged. watcher may be null.
bool WalkStockTree(const std::string& pattern, int64_t clusterSize, int64_t& size, int32_t& count,
                   IStockWalkWatcher* watcher);

}  // namespace setup
