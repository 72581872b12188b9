#pragma once
// The driver's log: every step on standard output, and in a file when one is given.
#include <string>

namespace e2e {

void OpenLogFile(const std::string& path);
// Writes one UTF-8 line.
void Log(const std::string& line);

}  // namespace e2e
