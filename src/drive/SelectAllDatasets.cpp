// The complete installation: every stock with a stock number whose directory can be
// searched is measured and selected.
#include "drive/SelectAllDatasets.h"

#include "drive/ScanDatasetSize.h"
#include "model/MediumLayout.h"
#include "model/SetupData.h"

namespace setup {

void SelectAllDatasets() {
    CSetupData& data = *g_pSetupData;
    for (CDataset* dataset : data.m_datasets) {
        if (!IsOffered(*dataset)) continue;  // nothing to install: left untouched
        // A missing directory leaves the selection as it was, with size and count 0.
        if (ScanDatasetSize(data, *dataset)) dataset->m_bSelected = 1;
    }
}

}  // namespace setup
