#pragma once
// The small wait box that writes one registry key per selected stock and closes itself.
#include <cstdint>
#include <functional>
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

// Runs the wait box and puts the registered stocks in Windows' list; then lastChanges (the
// caller's own last changes, given the stocks that could not be registered) and the run's
// events hear ChangesDone. Only then, when stocks could not be registered, one message
// reports them all, and the events are told which. Returns them.
std::vector<RegistryFailure> RegisterSelectedDatasets(
    const std::function<void(const std::vector<RegistryFailure>&)>& lastChanges = {});

}  // namespace setup
