#pragma once
// The machine-wide lock of the runs that install, repair or remove stocks
// (IMachineLocks::LockStocks): how long a run waits for another, what it says then, and the
// wizard's holder of it.
#include <memory>
#include <string>

#include "model/RunEvents.h"
#include "platform/MachineLocks.h"

namespace setup {

inline constexpr int kMachineLockWaitMilliseconds = 5000;
inline constexpr char kLockedOutMessage[] =
    "Ein anderes Setup installiert, repariert oder entfernt gerade Datenbestände auf diesem Rechner. Bitte versuchen "
    "Sie es später noch einmal.";

// What a run says when it got no lock: why it could not be had, else that another run holds it.
inline std::string LockedOutText(const std::string& refusal) { return refusal.empty() ? kLockedOutMessage : refusal; }

// The plain wizard's listener: when the copy or the registration in place is about to
// start, it takes the lock and keeps it until the run's last change is made, so that a
// removal or a second setup never works on the same stocks at the same time, and no
// message or page after the changes waits for the user with it held. When another run
// holds it, the user is told and the page goes back; nothing is copied or registered.
class MachineLockHolder : public IRunEvents {
public:
    // locks: where the lock is had.
    explicit MachineLockHolder(IMachineLocks& locks) : m_locks(locks) {}

    bool InstallStarting(const CSetupData& data) override;
    void ChangesDone() override { m_lock.reset(); }

private:
    IMachineLocks& m_locks;
    std::unique_ptr<IMachineLock> m_lock;
};

}  // namespace setup
