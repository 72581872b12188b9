/*
 * Destroys the stocks, stores the target path and counts selected files over the shared setup
 * data.
 */
#include "model/SetupData.h"

#include <cstring>

namespace setup {

CSetupData* g_pSetupData = nullptr;

IRunEvents& NoRunEvents() {
    static IRunEvents none;
    return none;
}
uint8_t g_bRegisterInPlace = 0;

CSetupData::CSetupData() = default;

CSetupData::~CSetupData() = default;

void CSetupData::DestroyDatasets() {
    while (!m_datasets.empty()) {
        delete m_datasets.front();
        m_datasets.pop_front();
    }
}

bool CSetupData::SetTargetPath(const std::string& text) {
    // With 256 bytes, 255 characters fit and 256 are refused: the terminator needs one.
    if (text.size() >= sizeof m_szTargetPath) return false;
    std::memcpy(m_szTargetPath, text.c_str(), text.size() + 1);
    return true;
}

int32_t CountSelectedFiles() {
    int32_t count = 0;
    // g_pSetupData starts null and is not checked here, so it must be set first.
    for (const CDataset* dataset : g_pSetupData->m_datasets)
        if (dataset->m_bSelected) count += dataset->m_nFileCount;
    return count;
}

}  // namespace setup
