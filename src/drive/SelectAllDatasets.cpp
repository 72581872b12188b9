// The complete installation: every stock with a stock number whose directory can be
// searched is measured and selected.
#include "drive/SelectAllDatasets.h"

#include "app/SetupData.h"

namespace setup {

void SelectAllDatasets() {
    CSetupData& data = *g_pSetupData;
    for (CDataset* dataset : data.m_datasets) {
        if (dataset->m_nStockNumber == 0) continue;  // nothing to install: left untouched
        const std::string pattern = data.m_strSourceDir + "Dorv\\" + dataset->m_strSection + "\\*.*";
        dataset->m_nSize = 0;
        dataset->m_nFileCount = 0;
        if (data.ScanDatasetSize(pattern, dataset->m_nSize, dataset->m_nFileCount)) {
            dataset->m_bSelected = 1;
            dataset->m_nSize /= 1024;  // bytes to kilobytes, rounded down
        }
        // A missing directory leaves the selection as it was, with size and count 0.
    }
}

}  // namespace setup
