#pragma once
// The small wait box that writes one registry key per selected stock and closes itself.
#include <cstdint>
#include <string>
#include <vector>

#include "install/RegistryFailure.h"
#include "platform/Dialog.h"

namespace setup {

class CConfigureWaitDlg : public CDialog {
public:
    CConfigureWaitDlg();
    bool OnInitDialog() override;
    // Writes the keys; returns the stocks that could not be registered, in catalogue order.
    std::vector<RegistryFailure> WriteRegistry();

    // What the writing of the last run of the box could not register.
    const std::vector<RegistryFailure>& Failures() const { return m_failures; }

private:
    std::vector<RegistryFailure> m_failures;
};

// Runs the wait box; when stocks could not be registered, reports them all in one message
// once the box has closed, and tells the run's events which. Returns them.
std::vector<RegistryFailure> RegisterSelectedDatasets();

}  // namespace setup
