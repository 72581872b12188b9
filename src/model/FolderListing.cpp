/*
 * Reads one folder through a directory search into the caller's list and reports how far the
 * listing got.
 */
#include "model/FolderListing.h"

#include <memory>

namespace setup {

FolderListing ListFolderEntries(IFileSystem& fs, const std::string& pattern, std::vector<FindEntry>& entries) {
    entries.clear();
    std::unique_ptr<IDirectorySearch> search = fs.FindFirst(pattern);
    if (!search) return FolderListing::kNotSearched;
    for (FindEntry entry; search->Next(entry);)
        if (!entry.isDots) entries.push_back(entry);
    // Next ends the loop at the last entry and on a failure alike, so Complete has to be asked
    // afterwards.
    return search->Complete() ? FolderListing::kWhole : FolderListing::kPartWay;
}

}  // namespace setup
