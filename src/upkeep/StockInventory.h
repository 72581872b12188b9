#pragma once
// The stocks registered under the program's key, read back from the registry with what is
// wrong with each: a key name that cannot be a folder's name, values missing or of the
// wrong type, a "Pfad" that is no folder.
#include <string>
#include <vector>

#include "install/StockRecord.h"
#include "platform/FileSystem.h"

namespace setup {

enum class FolderState {
    kPresent,     // a folder
    kMissing,     // nothing there
    kNotAFolder,  // a file or something else
    kLink,        // a link or junction: never followed
    kUnknown,     // no usable "Pfad", or the file system could not be asked
};

struct RegisteredStock : StockValues {
    // False for a key whose name fails the catalogue's rule for section names: it is
    // reported and left alone (its values are not read, its name never becomes a path).
    bool plainName = true;
    FolderState folder = FolderState::kUnknown;
};

// The keys below the program's key, in the registry's order. False (with a German sentence
// in problem) when the registry cannot be read; no key at all is an empty list.
bool ReadStockInventory(IFileSystem& fs, std::vector<RegisteredStock>& stocks, std::string& problem);

// What lies at path, for the state of a stock's folder.
FolderState FolderStateOf(IFileSystem& fs, const std::string& path);

// "Ordner vorhanden", "Ordner fehlt", ...
std::string FolderStateText(FolderState state);

}  // namespace setup
