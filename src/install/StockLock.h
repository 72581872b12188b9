#pragma once
// The machine-wide lock of the runs that install, repair or remove stocks
// (IFileSystem::LockStocks): how long a run waits for another, and what it says then.
#include <string>

namespace setup {

inline constexpr int kStockLockWaitMilliseconds = 5000;
inline constexpr char kLockedOutMessage[] =
    "Ein anderes Setup installiert, repariert oder entfernt gerade Datenbestände auf diesem Rechner. Bitte versuchen "
    "Sie es später noch einmal.";

// What a run says when it got no lock: why it could not be had, else that another run holds it.
inline std::string LockedOutText(const std::string& refusal) { return refusal.empty() ? kLockedOutMessage : refusal; }

}  // namespace setup
