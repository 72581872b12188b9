#include "wizard/WizardLock.h"

#include "install/StockLock.h"
#include "platform/Platform.h"

namespace setup {

bool WizardLock::InstallStarting(const CSetupData&) {
    if (!m_lock) m_lock = Sys().fs->LockStocks(kStockLockWaitMilliseconds);
    if (m_lock) return true;
    Sys().ui->ShowMessage(kLockedOutMessage);
    return false;
}

}  // namespace setup
