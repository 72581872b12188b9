#pragma once
// Everything the wizard pages and the engines share.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "model/Dataset.h"
#include "model/RunEvents.h"
#include "model/SetupOptions.h"
#include "platform/Ui.h"

namespace setup {

inline constexpr int BASE_REQUIRED_K = 78;
inline constexpr int kTargetPathSize = 256;  // m_szTargetPath holds at most 255 characters

class CSetupData {
public:
    CSetupData();
    virtual ~CSetupData();
    CSetupData(const CSetupData&) = delete;
    CSetupData& operator=(const CSetupData&) = delete;

    // Bytes per cluster of the target drive; 0 until the first measurement.
    int32_t m_nClusterSize = 0;
    // Free-space text of the target drive; begins with the free kilobytes.
    std::string m_strFreeSpace;
    // Drive and directory of the running executable, always ending in a backslash.
    std::string m_strSourceDir;
    // The target directory.
    char m_szTargetPath[kTargetPathSize] = {};
    // 0 complete, 1 custom.
    int32_t m_nInstallType = 0;
    // The stocks in catalogue order. The list does not own them: the catalogue reader
    // creates them and start-up destroys them (DestroyDatasets).
    std::list<CDataset*> m_datasets;
    CDataset* m_pNewDataset = nullptr;
    IconHandle m_hIcon = nullptr;
    // Answers given in advance (command line or answer file), which the pages start with;
    // null when the pages start as they always do.
    const SetupAnswers* m_pPresets = nullptr;
    // How the copy works (command line); the files in flight once chosen, 0 before, and why.
    CopySettings m_copySettings;
    int m_nCopyThreads = 0;
    std::string m_strCopyThreadsReason;
    // Who is told about the run; never null.
    IRunEvents* m_pEvents = &NoRunEvents();

    bool ReadSetupIni();

    // Destroys every record, head first, and empties the list.
    void DestroyDatasets();

    // Copies text into m_szTargetPath; false (and nothing changed) when it does not fit.
    bool SetTargetPath(const std::string& text);
};

extern CSetupData* g_pSetupData;
extern uint8_t g_bRegisterInPlace;

// Sum of m_nFileCount over the selected records of g_pSetupData, in list order.
int32_t CountSelectedFiles();

}  // namespace setup
