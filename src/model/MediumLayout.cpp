/*
 * Builds the paths of the medium and of an installation by joining strings, without touching the
 * disk. Source directories are expected to end in a backslash and targets are not, which is why
 * only the functions for targets put one in before the name.
 */
#include "model/MediumLayout.h"

namespace setup {

namespace {
constexpr char kDataDirectory[] = "Dorv";
}  // namespace

std::string CatalogueFile(const std::string& sourceDir) { return sourceDir + "Setup.ini"; }

std::string DatabaseFile(const std::string& sourceDir) {
    return MediumDataDirectory(sourceDir) + "\\" + kDatabaseFileName;
}

std::string StockPattern(const std::string& sourceDir, const std::string& section) {
    return MediumDataDirectory(sourceDir) + "\\" + section + kAllEntries;
}

std::string ReadmeFile(const std::string& sourceDir) { return sourceDir + "Dorv.txt"; }

std::string MediumDataDirectory(const std::string& sourceDir) { return sourceDir + kDataDirectory; }

std::string StockDirectory(const std::string& target, const std::string& section) { return target + "\\" + section; }

std::string InstalledDatabaseFile(const std::string& target) { return target + "\\" + kDatabaseFileName; }

std::string NormaliseInstallDir(const std::string& target) {
    // Tested first because size() - 4 would wrap around for a shorter target. A drive root such as
    // "D:\" has three characters and its own backslash, so it becomes "D:\Dorv".
    if (target.size() < 4) return target + "Dorv";
    const std::string tail = target.substr(target.size() - 4);
    static constexpr char kDorv[] = "dorv";
    for (size_t i = 0; i < 4; ++i) {
        const char c = tail[i];
        // Folds ASCII letters only, for the comparison: "C:\DORV" is returned in its own spelling,
        // "C:\Data" becomes "C:\Data\Dorv".
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kDorv[i]) return target + "\\Dorv";
    }
    return target;
}

}  // namespace setup
