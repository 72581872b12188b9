#include "install/ConfigureWaitDlg.h"

#include <cstdint>
#include <unordered_set>

#include "base/TextCase.h"
#include "install/ProgramList.h"
#include "install/StockRecord.h"
#include "model/MediumLayout.h"
#include "model/SetupData.h"
#include "model/RegistryLayout.h"
#include "platform/Platform.h"

namespace setup {


CConfigureWaitDlg::CConfigureWaitDlg() : CDialog(IDD_CONFIGURE_WAIT) {}

bool CConfigureWaitDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!IsWindowVisible()) ShowWindow(true);

    IUserInterface& ui = *Sys().ui;
    ui.BeginWaitCursor();
    // One pass over the queue so that the box is painted before the writing starts.
    ui.PumpMessages();
    ui.RestoreWaitCursor();
    m_failures = WriteRegistry();
    ui.RestoreWaitCursor();

    // The box closes itself as soon as its initialisation returns.
    EndDialog(WIZARD_BACK);
    ui.EndWaitCursor();
    return true;
}

std::vector<RegistryFailure> CConfigureWaitDlg::WriteRegistry() {
    IUserInterface& ui = *Sys().ui;
    IRegistry& registry = *Sys().registry;
    const CSetupData& data = *g_pSetupData;
    // Each registered stock in catalogue order, and whether it failed so far.
    struct Outcome {
        RegistryFailure failure;
        bool failed = false;
        bool newRecord = false;  // registered in place, its record made by this run
    };
    std::vector<Outcome> outcomes;

    ui.BeginWaitCursor();
    // A stock registered where it lies gets a record that says so: removing it later
    // deletes only its key, repairing it only registers it again. The records of all such
    // stocks are made durable together, before their keys are written.
    std::vector<StockRecord> inPlace;
    std::vector<bool> inPlaceNew;
    if (g_bRegisterInPlace) {
        // The records there already, by one listing of their folder.
        // A listing that broke off proves no record new: then none is taken back on failure.
        std::unordered_set<std::string> existing;
        bool listed = true;
        const std::string common = Sys().records->CommonDataDirectory();
        if (auto search = common.empty() ? nullptr : Sys().fs->FindFirst(StockRecordDirectory(common) + "\\*.*")) {
            for (FindEntry entry; search->Next(entry);) existing.insert(Folded(entry.fullPath));
            listed = search->Complete();
        }
        for (const CDataset* dataset : data.m_datasets) {
            if (!dataset->m_bSelected) continue;
            StockRecord& record = inPlace.emplace_back();
            record.section = dataset->m_strSection;
            record.kind = RecordKind::kInPlace;
            record.folder = StockDirectory(data.m_szTargetPath, dataset->m_strSection);
            record.identity = IdentityOf(record.folder);
            inPlaceNew.push_back(listed && !existing.count(Folded(StockRecordPath(common, record.section))));
        }
    }
    const std::vector<bool> inPlaceWritten = WriteStockRecords(inPlace);
    size_t inPlaceIndex = 0;
    // All stocks are one change of the registry: a registry kept in a file is written once.
    registry.BeginBatch();
    for (const CDataset* dataset : data.m_datasets) {
        ui.RestoreWaitCursor();
        // Every selected stock is registered, whatever its stock number.
        if (!dataset->m_bSelected) continue;
        const size_t inPlaceAt = inPlaceIndex++;  // its record, when registered in place

        const std::string& maker = dataset->m_strShortName;
        const std::string directory = StockDirectory(data.m_szTargetPath, dataset->m_strSection);
        ui.RestoreWaitCursor();

        // The earlier installation of a stock that the medium showed without files stays
        // registered as it was (the copy has reported it).
        if (dataset->m_bInstalledKept) continue;

        // A stock of which the copy put no file in place (its folder could not be made or
        // entered, such as behind a link that another user planted) is not recorded as
        // installed: the planning programs would find an empty folder.
        if (dataset->m_nCopyFailures > 0 && dataset->m_nCopiedFiles + dataset->m_nUnchangedFiles == 0) {
            outcomes.push_back({{dataset->m_strSection, maker, 0, kNothingCopiedReason}, true});
            continue;
        }
        // The registration of a stock is its key and its record: without the record no key.
        if (g_bRegisterInPlace) {
            const bool written = inPlaceWritten[inPlaceAt];
            data.m_pEvents->FileListWritten(dataset->m_strSection, written);
            if (!written) {
                outcomes.push_back({{dataset->m_strSection, maker, 0, "Die Dateiliste \"" +
                                     StockRecordFileName(dataset->m_strSection) + "\" kann nicht geschrieben werden."},
                                    true});
                continue;
            }
        } else if (!dataset->m_strRecordProblem.empty()) {
            outcomes.push_back({{dataset->m_strSection, maker, 0, dataset->m_strRecordProblem}, true});
            continue;
        }

        const long result = WriteStockValues(dataset->m_strSection, directory, maker, dataset->m_nStockNumber);
        Outcome outcome{{dataset->m_strSection, maker, result, {}}, result != 0, g_bRegisterInPlace && inPlaceNew[inPlaceAt]};
        if (outcome.failed) outcome.failure.reason = RegistryFailureReason(result, registry.LastFailureDetail());
        outcomes.push_back(std::move(outcome));
        ui.RestoreWaitCursor();
    }
    // The batch answers for every stock whose own calls succeeded.
    if (const long result = registry.CommitBatch()) {
        const std::string reason = RegistryFailureReason(result, registry.LastFailureDetail());
        for (Outcome& outcome : outcomes) {
            if (outcome.failed) continue;
            outcome.failure.result = result;
            outcome.failure.reason = reason;
            outcome.failed = true;
        }
    }
    std::vector<RegistryFailure> failures;
    for (Outcome& outcome : outcomes) {
        if (!outcome.failed) continue;
        // A record made for a key that could not be written goes again.
        if (outcome.newRecord) DeleteStockRecord(outcome.failure.section);
        failures.push_back(std::move(outcome.failure));
    }
    ui.RestoreWaitCursor();
    ui.EndWaitCursor();
    return failures;
}

std::vector<RegistryFailure> RegisterSelectedDatasets(
    const std::function<void(const std::vector<RegistryFailure>&)>& lastChanges) {
    CConfigureWaitDlg wait;
    wait.DoModal();
    const std::vector<RegistryFailure>& failures = wait.Failures();
    std::vector<std::string> sections;
    for (const RegistryFailure& failure : failures) sections.push_back(failure.section);
    // The registered stocks in Windows' list of installed programs, where there is one.
    AddSelectedToProgramList(sections);
    if (lastChanges) lastChanges(failures);
    // Nothing changes after this: the message below may wait for the user as long as it likes.
    g_pSetupData->m_pEvents->ChangesDone();
    if (!failures.empty()) Sys().ui->ShowMessage(RegistryFailureMessage(failures));
    g_pSetupData->m_pEvents->RegistryWritten(sections);
    return failures;
}

}  // namespace setup
