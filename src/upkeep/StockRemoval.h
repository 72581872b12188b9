#pragma once
// Removes one registered stock, acting only on what its record proves the program put
// there: the record is marked "being removed", the key goes, then exactly the recorded
// files that are unchanged, the recorded folders that became empty (the stock's folder
// last), the shared database file when no other stock's folder lies beside it, and the
// record itself. A stock registered in place loses only its key; one without a record
// (registered by an older version) loses its key, and its files stay. A removal that was
// stopped after the key went is finished by the next one, and a stock whose key went by
// other hands is removed by its trusted record all the same.
#include <functional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "upkeep/FolderRules.h"

namespace setup {

enum class RemovalEnd {
    kGone,           // key and files removed (or nothing of it had been put there)
    kNotRegistered,  // there was no key, and no removal to finish
    kFilesStay,      // the key is gone; files stay (named in the notes)
    kKeyStays,       // the key could not be deleted; nothing else was touched
    kRecordUnreadable,  // the record is there but cannot be read now; nothing was touched
};

struct RemovalRequest {
    std::string section;
    // Every other registered stock, for the rules and the shared database file.
    std::vector<OtherStock> others;
};

// Receives one German line per event: what was deleted, or (problem true) what stays and why.
using RemovalNote = std::function<void(const std::string& text, bool problem)>;

// The files are examined and deleted through fs.
RemovalEnd RemoveStock(IFileSystem& fs, const RemovalRequest& request, const RemovalNote& note);

// The line of a removal's summary about one stock: what went and what stays. name is the
// stock as asked for, shown its maker's name (else name), folder its "Pfad" (may be empty).
std::string RemovalOutcome(RemovalEnd end, const std::string& name, const std::string& shown,
                           const std::string& folder);

}  // namespace setup
