#pragma once
// The machine-wide lock of the runs that install, repair or remove stocks
// (IFileSystem::LockStocks): how long a run waits for another, and what it says then.
namespace setup {

inline constexpr int kStockLockWaitMilliseconds = 5000;
inline constexpr char kLockedOutMessage[] =
    "Ein anderes Setup installiert, repariert oder entfernt gerade Datenbestände auf diesem Rechner. Bitte versuchen "
    "Sie es später noch einmal.";

}  // namespace setup
