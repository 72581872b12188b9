#pragma once
// Compares an installed stock's folder with the stock's folder on the medium: every file of
// the medium must be there with the same size and the same bytes. Files present only in
// the installation are listed too; they are no fault. Each directory is listed once on
// each side and each file read at most once on each side, only when the sizes agree.
#include <functional>
#include <string>
#include <vector>

#include "model/StockTree.h"
#include "platform/FileSystem.h"

namespace setup {

enum class Difference {
    kMissing,           // on the medium, not installed
    kSize,              // another size
    kContents,          // the same size, other bytes
    kNotAFile,          // a folder or a link stands where the file belongs
    kUnreadable,        // the installed file cannot be read
    kMediumUnreadable,  // the medium's file cannot be read
    kExtra,             // only in the installation
};

struct FileDifference {
    // Below the stock's folder; a folder ends in a backslash, the stock's folder itself is empty.
    std::string relative;
    Difference kind;
};

// True for the kinds that make an installation differ from its medium (all but kExtra).
bool IsFault(Difference kind);
// "fehlt", "andere Größe", ...
std::string DifferenceText(Difference kind);

struct ComparisonHooks {
    // Before each file of the medium is looked at: its name; answer true to stop.
    std::function<bool(const std::string& name)> beforeFile;
    // After it: one step of progress. Called in the medium's order.
    std::function<void()> afterFile;
    // The medium's tree as the size scan found it; the medium's folders are then not
    // listed again. Null: the medium's stock is walked here, by the same walk.
    const StockTree* mediumTree = nullptr;
    // Files compared at once (byte for byte, each on a worker); the differences come in the
    // same order whatever the number.
    int threads = 1;
};

enum class ComparisonEnd { kDone, kStopped, kMediumUnreadable };

// medium and installed are folders without a trailing backslash. An installed folder that
// is missing makes every file of the medium missing.
ComparisonEnd CompareTrees(IFileSystem& fs, const std::string& medium, const std::string& installed,
                           const ComparisonHooks& hooks, std::vector<FileDifference>& differences);

}  // namespace setup
