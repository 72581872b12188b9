#include "install/ConfigureWaitDlg.h"

#include <cstdint>

#include "model/MediumLayout.h"
#include "model/SetupData.h"
#include "model/RegistryLayout.h"
#include "platform/Platform.h"

namespace setup {

namespace {

long SetString(IRegistry& registry, RegistryKey key, const char* name, const std::string& text) {
    // The stored length counts the terminating NUL.
    return registry.SetValue(key, name, kRegSz, reinterpret_cast<const unsigned char*>(text.c_str()),
                             static_cast<uint32_t>(text.size() + 1));
}

long SetDword(IRegistry& registry, RegistryKey key, const char* name, int32_t number) {
    // Little-endian, as a DWORD lies in memory on Windows, whatever the host's byte order.
    const uint32_t value = static_cast<uint32_t>(number);
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value & 0xFF),
        static_cast<unsigned char>((value >> 8) & 0xFF),
        static_cast<unsigned char>((value >> 16) & 0xFF),
        static_cast<unsigned char>((value >> 24) & 0xFF),
    };
    return registry.SetValue(key, name, kRegDword, bytes, sizeof bytes);
}

}  // namespace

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
    };
    std::vector<Outcome> outcomes;

    ui.BeginWaitCursor();
    // All stocks are one change of the registry: a registry kept in a file is written once.
    registry.BeginBatch();
    for (const CDataset* dataset : data.m_datasets) {
        ui.RestoreWaitCursor();
        // Every selected stock is registered, whatever its stock number.
        if (!dataset->m_bSelected) continue;

        const std::string& maker = dataset->m_strShortName;
        const std::string directory = StockDirectory(data.m_szTargetPath, dataset->m_strSection);
        ui.RestoreWaitCursor();

        // A stock of which the copy put no file in place (its folder could not be made or
        // entered, such as behind a link that another user planted) is not recorded as
        // installed: the planning programs would find an empty folder.
        if (dataset->m_nCopyFailures > 0 && dataset->m_nCopiedFiles + dataset->m_nUnchangedFiles == 0) {
            outcomes.push_back({{dataset->m_strSection, maker, 0, kNothingCopiedReason}, true});
            continue;
        }

        const long result = WriteStockValues(dataset->m_strSection, directory, maker, dataset->m_nStockNumber);
        Outcome outcome{{dataset->m_strSection, maker, result, {}}, result != 0};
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
        if (outcome.failed) failures.push_back(std::move(outcome.failure));
    }
    ui.RestoreWaitCursor();
    ui.EndWaitCursor();
    return failures;
}

long WriteStockValues(const std::string& section, const std::string& directory, const std::string& maker,
                      int32_t stockNumber) {
    IRegistry& registry = *Sys().registry;
    // A key that can be neither created nor opened leaves no handle: that stock's values
    // are not written at all (never into some other key). Otherwise all three values are
    // written and the key closed whatever each call answers; the first failure counts (on
    // some registries closing is the writing).
    RegistryKey key = nullptr;
    long result = registry.CreateKey(StockKeyPath(section), key);
    if (result == 0) {
        const long results[] = {  // a braced list runs its calls in this order
            SetString(registry, key, "Pfad", directory),
            SetString(registry, key, "Herstellername", maker),
            SetDword(registry, key, "Bestandsnummer", stockNumber),
            registry.CloseKey(key),
        };
        for (const long each : results) result = result ? result : each;
    }
    return result;
}

std::vector<RegistryFailure> RegisterSelectedDatasets() {
    CConfigureWaitDlg wait;
    wait.DoModal();
    const std::vector<RegistryFailure>& failures = wait.Failures();
    if (!failures.empty()) Sys().ui->ShowMessage(RegistryFailureMessage(failures));
    std::vector<std::string> sections;
    for (const RegistryFailure& failure : failures) sections.push_back(failure.section);
    g_pSetupData->m_pEvents->RegistryWritten(sections);
    return failures;
}

}  // namespace setup
