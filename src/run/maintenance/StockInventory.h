#pragma once
// The stocks registered under the program's key, read back from the registry with what is
// wrong with each: values missing or of the wrong type, a "Pfad" that is no folder.
#include <cstdint>
#include <string>
#include <vector>

namespace setup {

enum class FolderState {
    kPresent,     // a folder
    kMissing,     // nothing there
    kNotAFolder,  // a file or something else
    kLink,        // a link or junction: never followed
    kUnknown,     // no usable "Pfad", or the file system could not be asked
};

struct RegisteredStock {
    std::string section;
    std::string maker;  // "Herstellername"
    int32_t number = 0; // "Bestandsnummer"
    std::string path;   // "Pfad"
    bool hasMaker = false, hasNumber = false, hasPath = false;
    // What is wrong with the values, one German sentence each.
    std::vector<std::string> problems;
    FolderState folder = FolderState::kUnknown;
};

// The keys below the program's key, in the registry's order. False (with a German sentence
// in problem) when the registry cannot be read; no key at all is an empty list.
bool ReadStockInventory(std::vector<RegisteredStock>& stocks, std::string& problem);

// One stock's key; false when it is not registered (or cannot be read: problem set).
bool ReadRegisteredStock(const std::string& section, RegisteredStock& stock, std::string& problem);

// "Ordner vorhanden", "Ordner fehlt", ...
std::string FolderStateText(FolderState state);

}  // namespace setup
