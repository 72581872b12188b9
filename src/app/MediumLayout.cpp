/*
 * Builds the paths of the medium and of the installed data, and measures a stock on the medium. A
 * source directory has to end in a backslash, as "M:\" does, since names are appended directly; a
 * target must not, since "\" is inserted: "T:\Dorv" gives "T:\Dorv\Bench".
 */
#include "app/MediumLayout.h"

#include "app/SetupData.h"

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

bool MeasureStock(CSetupData& data, CDataset& dataset) {
    dataset.m_nSize = 0;
    dataset.m_nFileCount = 0;
    const bool found = data.ScanDatasetSize(StockPattern(data.m_strSourceDir, dataset.m_strSection), dataset.m_nSize,
                                            dataset.m_nFileCount);
    // Runs even when the scan found nothing. A stock of 1,535 bytes counts as 1, one below 1,024
    // as 0.
    dataset.m_nSize /= 1024;  // bytes to kilobytes, rounded down
    return found;
}

}  // namespace setup
