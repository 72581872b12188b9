/*
 * Takes the stock lock when an installation starts and keeps it in m_lock, so a later start reuses
 * it.
 */
#include "wizard/WizardLock.h"

#include "install/StockLock.h"
#include "platform/Platform.h"

namespace setup {

bool WizardLock::InstallStarting(const CSetupData&) {
    std::string refusal;
    if (!m_lock) m_lock = Sys().locks->LockStocks(kStockLockWaitMilliseconds, refusal);
    if (m_lock) return true;
    Sys().ui->ShowMessage(LockedOutText(refusal));
    return false;
}

}  // namespace setup
