#pragma once
// The catalogue of a medium read section by section with the wizard's own reader, and what
// in it would go wrong: sections the reader gives up on, names Windows alters, short names
// missing, cut or given twice, stock numbers that keep a stock from being offered or read
// as less than was written, a catalogue saved as UTF-8.
#include <memory>
#include <string>
#include <vector>

#include "model/Dataset.h"
#include "mediumcheck/MediumFinding.h"
#include "platform/FileSystem.h"

namespace setup {

struct CatalogueCheckResult {
    bool readable = false;                           // the catalogue has at least one section
    std::vector<std::string> sectionNames;           // every section, also those not read
    std::vector<std::unique_ptr<CDataset>> stocks;   // the records the reader makes, in file order
};

CatalogueCheckResult CheckCatalogue(IFileSystem& fs, const std::string& sourceDir,
                                    std::vector<MediumFinding>& findings);

}  // namespace setup
