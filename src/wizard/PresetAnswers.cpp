#include "wizard/PresetAnswers.h"

#include <memory>

#include "base/PathText.h"
#include "model/MediumLayout.h"
#include "model/SetupData.h"
#include "base/TextCase.h"
#include "platform/Platform.h"
#include "wizard/TargetCheck.h"
#include "wizard/TargetPathPage.h"

namespace setup {

namespace {

// Why a named stock cannot be installed; empty when it can.
std::string StockProblem(const CSetupData& data, const std::string& name) {
    for (const CDataset* dataset : data.m_datasets) {
        if (!EqualsNoCase(dataset->m_strSection, name)) continue;
        if (!IsOffered(*dataset))
            return "Der Datenbestand \"" + name + "\" wird nicht angeboten (Bestandsnummer 0).";
        if (!Sys().fs->FindFirst(StockPattern(data.m_strSourceDir, dataset->m_strSection)))
            return "Der Datenbestand \"" + name + "\" liegt nicht auf dem Medium.";
        return "";
    }
    return "Der Datenbestand \"" + name + "\" steht nicht in der Setup.ini.";
}

bool Refuse(const CSetupData& data, const std::string& problem) {
    Sys().ui->ShowMessage(problem);
    data.m_pEvents->AnswersRefused(problem);
    return false;
}

}  // namespace

bool PresetAnswers(CSetupData& data, const SetupAnswers& answers) {
    if (answers.stocks)
        for (const std::string& name : *answers.stocks)
            if (const std::string problem = StockProblem(data, name); !problem.empty()) return Refuse(data, problem);
    if (answers.dir) {
        if (!IsFullPath(*answers.dir))
            return Refuse(data, "Der Zielpfad \"" + *answers.dir +
                                    "\" ist kein vollständiger Pfad.\nBitte geben Sie ihn mit Laufwerk an, etwa C:\\Planung.");
        // The same limit as on the target-path page.
        if (!data.SetTargetPath(*answers.dir)) return Refuse(data, kPathTooLongMessage);
        // A drive that is not mapped or a share that cannot be reached is not a full disk.
        const std::string root = RootOf(*answers.dir);
        // (A directory that is there is the same as itself; one that is not, is not.)
        if (!Sys().fs->SameDirectory(root, root))
            return Refuse(data, "Das Laufwerk \"" + root + "\" des Zielpfads \"" + *answers.dir +
                                    "\" ist nicht erreichbar.");
        if (TargetOverlapsMedium(*answers.dir, data.m_strSourceDir)) return Refuse(data, kTargetInMediumMessage);
    }
    if (answers.installType) data.m_nInstallType = *answers.installType;
    data.m_pPresets = &answers;
    return true;
}

}  // namespace setup
