#pragma once
// The checks of a Wine probe: each prints "ok" or "FAIL" with what it checked; at the end the
// probe prints the count of failures and ends with 1 when there was one. A probe that waits
// for windows can also fail by hanging.
#include <windows.h>

#include <cstdio>
#include <string>

namespace probe {

inline int g_failures = 0;

inline void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++g_failures;
}

inline DWORD WINAPI Watchdog(void*) {
    Sleep(120000);
    std::printf("FAIL the probe hangs\n");
    std::fflush(stdout);
    ExitProcess(3);
}

// From now on the probe fails with exit code 3 when it is still running two minutes later.
inline void FailWhenHung() { CloseHandle(CreateThread(nullptr, 0, &Watchdog, nullptr, 0, nullptr)); }

// The closing line; the probe's exit code.
inline int Report() {
    std::printf("%s: %d failure(s)\n", g_failures ? "FAILED" : "passed", g_failures);
    return g_failures ? 1 : 0;
}

}  // namespace probe
