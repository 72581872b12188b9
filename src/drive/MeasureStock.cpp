/*
 * Scans one stock's tree and leaves size, file count and tree in its dataset.
 */
#include "drive/MeasureStock.h"

#include "model/MediumLayout.h"
#include "model/SetupData.h"

namespace setup {

bool MeasureStock(CSetupData& data, CDataset& dataset) {
    // The scan only adds to both numbers, so measuring again would double them.
    dataset.m_nSize = 0;
    dataset.m_nFileCount = 0;
    dataset.m_pTree = ScanStockTree(data, StockPattern(data.m_strSourceDir, dataset.m_strSection), dataset.m_nSize,
                                    dataset.m_nFileCount);
    dataset.m_nSize /= 1024;  // bytes to kilobytes, rounded down
    return dataset.m_pTree != nullptr;
}

}  // namespace setup
