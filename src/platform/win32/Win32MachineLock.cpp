// The machine-wide lock of Win32FileSystem: a named mutex, global where Windows has
// sessions.
#include <windows.h>

#include <string>

#include "platform/win32/Win32FileSystem.h"

namespace setup::win32 {

namespace {

class MachineLock final : public IMachineLock {
public:
    explicit MachineLock(HANDLE mutex) : m_mutex(mutex) {}
    ~MachineLock() override {
        ReleaseMutex(m_mutex);
        CloseHandle(m_mutex);
    }

private:
    HANDLE m_mutex;
};

}  // namespace

std::unique_ptr<IMachineLock> Win32FileSystem::LockStocks(int waitMilliseconds, std::string& refusal) {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "Global\\DorvSetupBestaende");
    if (!mutex) mutex = CreateMutexA(nullptr, FALSE, "DorvSetupBestaende");
    if (!mutex) {
        refusal = "Die Sperre der Datenbestände (Mutex DorvSetupBestaende) lässt sich nicht anlegen (Fehler " +
                  std::to_string(GetLastError()) + ").";
        return nullptr;
    }
    const DWORD waited = WaitForSingleObject(mutex, static_cast<DWORD>(waitMilliseconds));
    // A run that ended without letting go leaves the mutex abandoned: it is ours now.
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) return std::make_unique<MachineLock>(mutex);
    CloseHandle(mutex);
    return nullptr;
}

}  // namespace setup::win32
