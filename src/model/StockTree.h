#pragma once
// One stock's directory tree on the medium as the size scan found it: every folder with its
// files (name, length, modification time, attributes) in the order the file system listed them. The
// copy works from it, so the medium is asked about each file once.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace setup {

struct StockFolder;

struct StockTreeEntry {
    enum class Kind {
        kFile,
        kFolder,            // searched: its entries are in folder
        kUnreadableFolder,  // a folder that could not be searched, or whose listing failed part-way
    };
    Kind kind = Kind::kFile;
    std::string name;
    uint64_t size = 0;     // of a file, all 64 bits
    int64_t modified = 0;  // of a file: seconds since 1970 (UTC)
    uint32_t attributes = 0;  // of a file: as the search saw them (platform/FileSystem.h)
    std::unique_ptr<StockFolder> folder;
};

struct StockFolder {
    // Files and folders in the order the search delivered them; "." and "..", and folders
    // that are links, are left out (they are never walked into or copied).
    std::vector<StockTreeEntry> entries;
};

struct StockTree {
    std::string directory;  // the stock's folder on the medium, without a trailing backslash
    StockFolder root;
    int32_t files = 0;
};

}  // namespace setup
