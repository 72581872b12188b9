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

}  // namespace setup
