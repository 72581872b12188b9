#include "install/ConfigureWaitDlg.h"

#include <cstdint>

#include "app/MediumLayout.h"
#include "app/SetupData.h"
#include "install/RegistryLayout.h"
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
    WriteRegistry();
    ui.RestoreWaitCursor();

    // The box closes itself as soon as its initialisation returns.
    EndDialog(WIZARD_BACK);
    ui.EndWaitCursor();
    return true;
}

bool CConfigureWaitDlg::WriteRegistry() {
    IUserInterface& ui = *Sys().ui;
    IRegistry& registry = *Sys().registry;
    const CSetupData& data = *g_pSetupData;

    ui.BeginWaitCursor();
    for (const CDataset* dataset : data.m_datasets) {
        ui.RestoreWaitCursor();
        // Every selected stock is registered, whatever its stock number.
        if (!dataset->m_bSelected) continue;

        const std::string keyPath = StockKeyPath(dataset->m_strSection);
        const std::string& maker = dataset->m_strShortName;
        const std::string directory = StockDirectory(data.m_szTargetPath, dataset->m_strSection);
        ui.RestoreWaitCursor();

        // A key that can be neither created nor opened leaves no handle: that stock's values
        // are not written at all (never into some other key), and the next stock follows.
        // Failures are not reported, as the caller goes on either way.
        RegistryKey key = nullptr;
        if (registry.CreateKey(keyPath, key) == 0) {
            SetString(registry, key, "Pfad", directory);
            SetString(registry, key, "Herstellername", maker);
            SetDword(registry, key, "Bestandsnummer", dataset->m_nStockNumber);
            registry.CloseKey(key);
        }
        ui.RestoreWaitCursor();
    }
    ui.RestoreWaitCursor();
    ui.EndWaitCursor();
    return true;
}

}  // namespace setup
