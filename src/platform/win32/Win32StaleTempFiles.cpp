#include "platform/win32/Win32StaleTempFiles.h"

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <unordered_set>

#include "base/PathText.h"
#include "platform/win32/Win32TemporaryName.h"

namespace setup::win32 {
namespace {

// A process counts as started after a file only when it started this much later (in
// 100-nanosecond steps: one second), for clocks that keep times to two seconds (FAT).
constexpr uint64_t kMargin = 2 * 10000000ULL;

std::mutex g_mutex;
std::unordered_set<std::string> g_seen;  // folders swept or made in this run, folded

std::string Key(const std::string& folder) { return Folded(WithoutTrailingBackslash(folder)); }

// Marks folder as seen; false when it was seen before.
bool FirstTime(const std::string& folder) {
    std::lock_guard lock(g_mutex);
    return g_seen.insert(Key(folder)).second;
}

uint64_t Ticks(const FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Whether the process pid cannot have made a file at made: it has ended, or it started later.
bool WriterHasGone(uint32_t pid, const FILETIME& made) {
    if (pid == GetCurrentProcessId()) return false;  // this run started before anything it wrote
    const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
    // No process of that id: it has gone. Any other refusal (another user's process) says
    // that one runs.
    if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    FILETIME started{}, ended{}, kernel{}, user{};
    const bool exited = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    const bool later = GetProcessTimes(process, &started, &ended, &kernel, &user) &&
                       Ticks(started) > Ticks(made) + kMargin;
    CloseHandle(process);
    return exited || later;
}

void RemoveIfDead(const std::string& path, const WIN32_FIND_DATAA& found) {
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return;
    const auto writer = TemporaryNameWriter(found.cFileName);
    if (!writer || !WriterHasGone(*writer, found.ftCreationTime)) return;
    if (DeleteFileA(path.c_str())) return;
    // A copy takes its source's attributes: a read-only one is deleted once it is writable,
    // and left read-only when it still cannot be (held open after all).
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) || GetLastError() != ERROR_ACCESS_DENIED) return;
    if (!SetFileAttributesA(path.c_str(), found.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY)) return;
    if (!DeleteFileA(path.c_str())) SetFileAttributesA(path.c_str(), found.dwFileAttributes);
}

}  // namespace

void RemoveStaleTemporaryFiles(const std::string& folder) {
    if (folder.empty() || !FirstTime(folder)) return;
    const std::string prefix = WithTrailingBackslash(WithoutTrailingBackslash(folder));
    WIN32_FIND_DATAA found;
    // The pattern may match short names too; the long name is checked for each.
    const HANDLE search = FindFirstFileA((prefix + "~DS*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        RemoveIfDead(prefix + found.cFileName, found);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

void NoteFreshFolder(const std::string& folder) {
    std::lock_guard lock(g_mutex);
    g_seen.insert(Key(folder));
}

}  // namespace setup::win32
