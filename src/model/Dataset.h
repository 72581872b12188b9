#pragma once
// One data stock: one section of Setup.ini.
#include <cstdint>
#include <memory>
#include <string>

#include "model/StockTree.h"

namespace setup {

class CDataset {
public:
    virtual ~CDataset() = default;

    std::string m_strSection;    // section name = directory name on medium and target = registry key name
    std::string m_strShortName;  // "Kurzform": list label and registry value "Herstellername"
    uint8_t m_bSelected = 0;     // chosen for installation
    // Cluster-rounded size: bytes while the size scan adds into it, then kilobytes.
    // 64 bits wide so that stocks of 2 GiB and more are measured right.
    int64_t m_nSize = 0;
    int32_t m_nFileCount = 0;    // files found by the size scan
    int32_t m_nStockNumber = 0;  // "Bestandsnummer"; 0 means nothing to install
    int32_t m_nCopyFailures = 0; // files of the stock that the last copy could not copy
    int32_t m_nCopiedFiles = 0;  // files of the stock that the last copy put in place
    int32_t m_nUnchangedFiles = 0;  // files the last copy found installed unchanged and left
    int32_t m_nRemovedFiles = 0;    // files of an earlier installation the medium no longer has
    // K the stock's copy needs on the target drive: m_nSize for a first installation; for a
    // new edition over its own earlier installation there (m_bNewEdition), what it adds.
    int64_t m_nNeededK = 0;
    uint8_t m_bNewEdition = 0;
    // The last copy found the stock's folder on the medium without any file while its earlier
    // installation has files: that installation and its registration stay as they were.
    uint8_t m_bInstalledKept = 0;
    // Why the last copy could not record the stock's files (its record or journal could not
    // be written, named); empty when it could. Such a stock is not registered.
    std::string m_strRecordProblem;
    // The stock's tree as the last size scan found it; the copy works from it. Null before.
    std::shared_ptr<const StockTree> m_pTree;
};

// A stock is offered (listed, installed, counted) when its stock number is not 0.
inline bool IsOffered(const CDataset& dataset) { return dataset.m_nStockNumber != 0; }

}  // namespace setup
