/*
 * Builds the list of registered stocks from their keys and puts the state of each folder into
 * words. A key that cannot be used or read stays in the list with its problem noted, so one bad
 * stock does not hide the others. Only a failure to list the keys makes the whole reading fail,
 * and the list is then empty.
 */
#include "upkeep/StockInventory.h"

#include "model/CatalogueNames.h"

namespace setup {

FolderState FolderStateOf(IFileSystem& fs, const std::string& path) {
    EntryStatus status;
    // A failed query is kept apart from a missing folder: it proves nothing about whether the
    // folder is there.
    if (!fs.QueryEntry(path, status)) return FolderState::kUnknown;
    switch (status.kind) {
        case EntryKind::kDirectory: return FolderState::kPresent;
        case EntryKind::kMissing: return FolderState::kMissing;
        case EntryKind::kLink: return FolderState::kLink;
        default: return FolderState::kNotAFolder;
    }
}

bool ReadStockInventory(IFileSystem& fs, std::vector<RegisteredStock>& stocks, std::string& problem) {
    stocks.clear();
    std::vector<std::string> sections;
    if (!ListStockKeys(sections, problem)) return false;
    for (const std::string& section : sections) {
        RegisteredStock stock;
        stock.section = section;
        // The values of such a key are not read, so its entry carries just the name and the
        // problem.
        if (!IsPlainDirectoryName(section)) {
            stock.plainName = false;
            stock.problems.push_back("Der Name des Schlüssels taugt nicht als Ordnername; er bleibt unberührt.");
            stocks.push_back(std::move(stock));
            continue;
        }
        std::string unreadable;
        switch (ReadStockValues(section, stock, unreadable)) {
            case ValuesRead::kRead:
                // Without a path there is nothing to query, and the folder state stays as the
                // record type initialises it.
                if (stock.hasPath) stock.folder = FolderStateOf(fs, stock.path);
                stocks.push_back(std::move(stock));
                break;
            case ValuesRead::kUnreadable:
                stock.problems.push_back(unreadable);
                stocks.push_back(std::move(stock));
                break;
            case ValuesRead::kNotRegistered: break;  // gone meanwhile
        }
    }
    return true;
}

std::string FolderStateText(FolderState state) {
    switch (state) {
        case FolderState::kPresent: return "Ordner vorhanden";
        case FolderState::kMissing: return "Ordner fehlt";
        case FolderState::kNotAFolder: return "Pfad ist kein Ordner";
        case FolderState::kLink: return "Ordner ist eine Verknüpfung";
        case FolderState::kUnknown: break;
    }
    return "Ordner unbekannt";
}

}  // namespace setup
