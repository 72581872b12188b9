#pragma once
// The machine-wide lock of the runs that install, repair or remove stocks.
#include <memory>
#include <string>

namespace setup {

// A lock held by one run on the whole machine while it changes installed stocks; let go
// when destroyed.
class IMachineLock {
public:
    virtual ~IMachineLock() = default;
};

class IMachineLocks {
public:
    virtual ~IMachineLocks() = default;
    // The lock, waiting at most waitMilliseconds for it; null when another run holds it that
    // long or it cannot be had. In the second case refusal gets a German sentence that names
    // what stands in the way and the rule; it stays empty when another run holds the lock.
    virtual std::unique_ptr<IMachineLock> LockStocks(int waitMilliseconds, std::string& refusal) = 0;
};

}  // namespace setup
