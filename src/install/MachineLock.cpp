/*
 * Takes the machine-wide lock before a run's copy starts; a lock already held is kept, not
 * requested again.
 */
#include "install/MachineLock.h"

#include "platform/Platform.h"

namespace setup {

bool MachineLockHolder::InstallStarting(const CSetupData&) {
    std::string refusal;
    if (!m_lock) m_lock = m_locks.LockStocks(kMachineLockWaitMilliseconds, refusal);
    if (m_lock) return true;
    Sys().ui->ShowMessage(LockedOutText(refusal));
    return false;
}

}  // namespace setup
