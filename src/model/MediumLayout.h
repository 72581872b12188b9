#pragma once
// Where things lie on an installation medium, and where a stock goes below a target
// directory. Every path of the medium is built here from the source directory, which
// always ends in a backslash.
#include <string>

namespace setup {

inline constexpr char kDatabaseFileName[] = "Dorv_cbp.mdw";
// Appended to a directory's path to search all of its entries.
inline constexpr char kAllEntries[] = "\\*.*";

// "<source>Setup.ini": the catalogue of stocks.
std::string CatalogueFile(const std::string& sourceDir);
// "<source>Dorv\Dorv_cbp.mdw": the database file every installation copies.
std::string DatabaseFile(const std::string& sourceDir);
// "<source>Dorv\<section>\*.*": the search pattern of one stock's directory tree.
std::string StockPattern(const std::string& sourceDir, const std::string& section);
// "<source>Dorv.txt": the readme of the finish page.
std::string ReadmeFile(const std::string& sourceDir);
// "<source>Dorv": the medium's data directory, the target when registering in place.
std::string MediumDataDirectory(const std::string& sourceDir);
// "<target>\<section>": a stock's directory below a target directory.
std::string StockDirectory(const std::string& target, const std::string& section);
// "<target>\Dorv_cbp.mdw": the database file below a target directory.
std::string InstalledDatabaseFile(const std::string& target);
// Makes a target end in the Dorv data directory: "Dorv" appended to a target of fewer than
// four characters, "\Dorv" to one whose last four characters are not "Dorv" in any case.
std::string NormaliseInstallDir(const std::string& target);

}  // namespace setup
