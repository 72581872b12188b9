#pragma once
// The plain wizard's listener: when the copy or the registration in place is about to
// start, it takes the machine-wide lock of the runs that install, repair or remove stocks
// (IFileSystem::LockStocks) and keeps it until the wizard ends, so that a removal or a
// second setup never works on the same stocks at the same time. When another run holds it,
// the user is told and the page goes back; nothing is copied or registered.
#include <memory>

#include "model/RunEvents.h"
#include "platform/MachineLock.h"

namespace setup {

class WizardLock : public IRunEvents {
public:
    bool InstallStarting(const CSetupData& data) override;

private:
    std::unique_ptr<IMachineLock> m_lock;
};

}  // namespace setup
