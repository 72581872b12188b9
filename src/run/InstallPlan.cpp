/*
 * Words a dry run as log lines and changes nothing in the data it reads. The lines follow a fixed
 * order: target, selected stocks, space, registry values. InstallRun::MakePlan keeps the result
 * until the wizard has ended.
 */
#include "run/InstallPlan.h"

#include "base/Kilobytes.h"
#include "model/MediumLayout.h"
#include "model/SetupData.h"
#include "model/RegistryLayout.h"

namespace setup {

// Begins with "; " because callers append it to a line of their own; it is no sentence by itself.
std::string NewEditionNote(const CDataset& dataset) {
    return dataset.m_bNewEdition ? "; als neue Ausgabe über die bisherige Installation benötigt " +
                                       FormatKilobytes(dataset.m_nNeededK)
                                 : std::string();
}

std::vector<std::string> InstallPlan(const CSetupData& data, bool inPlace, std::optional<int64_t> requiredK,
                                     std::optional<int32_t> freeK) {
    const std::string target = data.m_szTargetPath;
    std::vector<std::string> plan;
    plan.push_back("Plan: " + std::string(inPlace ? "registrieren am aktuellen Pfad " : "installieren nach ") + target);
    for (const CDataset* dataset : data.m_datasets) {
        if (!dataset->m_bSelected) continue;
        plan.push_back("Plan: Bestand " + dataset->m_strSection + " (" + dataset->m_strShortName + "): " +
                       FormatKilobytes(dataset->m_nSize) + ", " + std::to_string(dataset->m_nFileCount) + " Dateien" +
                       NewEditionNote(*dataset));
    }
    // A run in place passes neither number, so the line is left out. Equal numbers are enough
    // room, the same rule as in InstallRun::SpaceChecked.
    if (requiredK && freeK)
        plan.push_back("Plan: benötigt " + FormatKilobytes(*requiredK) + ", frei " + FormatKilobytes(*freeK) +
                       (*requiredK > *freeK ? ": der Platz reicht nicht" : ""));
    // A second pass over the same stocks, so that the registry lines stand together after the
    // space line.
    for (const CDataset* dataset : data.m_datasets) {
        if (!dataset->m_bSelected) continue;
        plan.push_back("Plan: Registry HKEY_LOCAL_MACHINE\\" + StockKeyPath(dataset->m_strSection) + ": Pfad = \"" +
                       StockDirectory(target, dataset->m_strSection) + "\", Herstellername = \"" +
                       dataset->m_strShortName + "\", Bestandsnummer = " + std::to_string(dataset->m_nStockNumber));
    }
    return plan;
}

}  // namespace setup
