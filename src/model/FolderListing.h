#pragma once
// One folder's listing as every walk takes it: its entries without "." and "..", in the order
// the file system gives them, and whether the listing reached its end. A listing that fails
// part-way is no smaller folder: the walks take such a folder as not searched (or, where
// they act on what it showed, never as empty).
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace setup {

enum class FolderListing {
    kNotSearched,  // the search could not be opened: nothing is known of the folder
    kPartWay,      // the entries found until the listing failed
    kWhole,        // every entry
};

// Lists the entries of a search pattern "folder\*.*" into entries (emptied first).
FolderListing ListFolderEntries(IFileSystem& fs, const std::string& pattern, std::vector<FindEntry>& entries);

}  // namespace setup
