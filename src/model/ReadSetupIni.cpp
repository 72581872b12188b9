/*
 * Rebuilds the list of stocks from the catalogue, one record for each section in file order, and
 * gives up with a message at the first section that cannot be used.
 */
#include <string>
#include <vector>

#include "model/CatalogueSections.h"
#include "model/MediumLayout.h"
#include "model/SetupData.h"
#include "platform/Platform.h"

namespace setup {

bool CSetupData::ReadSetupIni() {
    const std::string file = CatalogueFile(m_strSourceDir);
    DestroyDatasets();

    const std::vector<std::string> names = ReadSectionNames(file);
    if (names.empty() || names.front().empty()) {
        Sys().ui->ShowMessage(SectionReadMessage(SectionRead::kRead, ""));
        return false;
    }

    for (const std::string& name : names) {
        auto* dataset = new CDataset;
        const SectionRead read = ReadSection(file, name, *dataset);
        if (read != SectionRead::kRead) {
            // The record is not in m_datasets yet, so it has to be freed here. Records of earlier
            // sections stay in the list even though the result is false.
            delete dataset;
            Sys().ui->ShowMessage(SectionReadMessage(read, name));
            return false;
        }
        m_pNewDataset = dataset;
        m_datasets.push_back(dataset);
    }
    return true;
}

}  // namespace setup
