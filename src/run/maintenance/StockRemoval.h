#pragma once
// Removes one installed stock: its key first, then exactly the files the installation put
// into its folder and that are unchanged since (by the file list the installation wrote, or
// without one by the medium's copy of the stock), then the folders that became empty, up to
// and including the stock's folder. Nothing outside that folder is touched, except the
// shared database file, which goes with the last stock registered beside it.
#include <functional>
#include <string>
#include <vector>

namespace setup {

enum class RemovalEnd {
    kGone,           // key and files removed
    kNotRegistered,  // there was no key
    kFilesStay,      // the key is gone; files stay (named in the notes)
    kKeyStays,       // the key could not be deleted; nothing else was touched
};

struct RemovalRequest {
    std::string section;
    // The medium beside the program: its source directory (empty without a medium) and
    // whether its catalogue offers the stock.
    std::string sourceDir;
    bool mediumOffers = false;
    // Every other registered stock's "Pfad", for the shared database file.
    std::vector<std::string> otherPaths;
};

// Receives one German line per event: what was deleted, or (problem true) what stays and why.
using RemovalNote = std::function<void(const std::string& text, bool problem)>;

RemovalEnd RemoveStock(const RemovalRequest& request, const RemovalNote& note);

}  // namespace setup
