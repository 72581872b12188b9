/*
 * Writes each line to standard output and to the log file, if open, flushing both so that a crash
 * loses no finished line.
 */
#include "Log.h"

#include <cstdio>

namespace e2e {
namespace {

std::FILE* g_logFile = nullptr;

}  // namespace

void OpenLogFile(const std::string& path) {
    // A second call switches files.
    if (g_logFile) std::fclose(g_logFile);
    g_logFile = std::fopen(path.c_str(), "wb");
}

void Log(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (g_logFile) {
        std::fwrite(line.data(), 1, line.size(), g_logFile);
        std::fputc('\n', g_logFile);
        std::fflush(g_logFile);
    }
}

}  // namespace e2e
