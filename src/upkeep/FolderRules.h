#pragma once
// The rules a stock's folder must keep before remove or repair delete or write anything in
// it. Folders are compared by identity (FolderIdentity), never as text.
#include <functional>
#include <string>
#include <vector>

#include "install/StockRecord.h"
#include "platform/FileSystem.h"

namespace setup {

// Another registered stock, for the rules and for the shared database file.
struct OtherStock {
    std::string section;
    std::string path;       // its "Pfad", expanded
    bool readable = false;  // false: its folder is unknown and counts as a user of everything
    // false: the registry's list of stocks could not be read, so this stands for all of them
    // (a failure of the moment, not a stock without "Pfad")
    bool listed = true;
};

// Why the program must not act in the folder the record names, reached through path (the
// registered "Pfad", or the record's folder when there is no key): the rule and the folder
// in German; empty when it may. The folder must be the recorded one itself (not an
// ancestor or a descendant, not another folder of the same name), not a drive's root, not
// a folder that holds another registered stock's folder, and not a stock's folder on a
// medium (a folder whose parent is a "Dorv" folder beside a "Setup.ini").
std::string RefusalForFolder(IFileSystem& fs, const std::string& path, const StockRecord& record,
                             const std::vector<OtherStock>& others);
// Whether a refusal says only that the folder could not be examined now (its status or
// identity could not be read), not that a rule forbids it.
bool RefusedForFailure(const std::string& refusal);

// Why a repair must not write into a stock's folder; empty when it may. A repair writes
// only into the folder its record proves to be the installation's (read is how reading
// that record went, folder where the stock lies); a stock registered in place, or by an
// older version where it lies on a medium, is only registered again. others is asked only
// when the folder rules decide.
std::string RepairRefusal(IFileSystem& fs, RecordRead read, bool registeredInPlace, const std::string& folder,
                          const StockRecord& record, const std::function<std::vector<OtherStock>()>& others);

// Whether path is a stock's folder on a medium.
bool LiesInMedium(IFileSystem& fs, const std::string& path);

}  // namespace setup
