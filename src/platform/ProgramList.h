#pragma once
// Windows' list of installed programs ("Apps & Features", "Programme und Features"): the
// entries themselves are registry keys written through IRegistry; this is what else the
// list needs of the platform: a folder of the program's own for the copy that the entries
// start, files of that copy removed even while it runs, and the date of an entry.
// A platform without such a list (Linux) puts none in force (Platform::programs is null).
#include <string>
#include <vector>

namespace setup {

enum class RemovalTime {
    kNow,        // gone
    kAtRestart,  // in use (the running program): Windows deletes it when it starts next
    kFailed,     // stays
};

class IProgramList {
public:
    virtual ~IProgramList() = default;
    // The folder of the program's own copy, "Kelvaro\Setup" in the program files folder of
    // the running program's bitness. Empty when Windows does not name a program folder.
    virtual std::string ProgramFolder() = 0;
    // Makes folder with any missing parents, each writable only by administrators and the
    // system (every other user may read and run). made receives the folders it created,
    // outermost first. True when folder exists afterwards.
    virtual bool MakeProtectedFolder(const std::string& folder, std::vector<std::string>& made) = 0;
    // Deletes a file, or when it is in use arranges for it to go when Windows starts next.
    virtual RemovalTime RemoveFile(const std::string& path) = 0;
    // Deletes an empty folder. With afterRestart (files in it go when Windows starts next)
    // a folder that is not empty yet is arranged to go after them, if empty by then.
    virtual RemovalTime RemoveFolder(const std::string& path, bool afterRestart) = 0;
    // Today's local date as the list keeps it: "YYYYMMDD".
    virtual std::string Today() = 0;
};

}  // namespace setup
