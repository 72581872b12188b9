#pragma once
// The checks of a Wine probe: each prints "ok" or "FAIL" with what it checked; at the end the
// probe prints the count of failures and ends with 1 when there was one.
#include <cstdio>
#include <string>

namespace probe {

inline int g_failures = 0;

inline void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++g_failures;
}

// The closing line; the probe's exit code.
inline int Report() {
    std::printf("%s: %d failure(s)\n", g_failures ? "FAILED" : "passed", g_failures);
    return g_failures ? 1 : 0;
}

}  // namespace probe
