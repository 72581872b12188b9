#pragma once
// The first step of a directory search. Where the system has them (Windows 7 and later),
// FindFirstFileExA with the basic information, which leaves out the short 8.3 name, and with
// large fetches, which read a folder's listing in fewer requests (on a share, fewer round
// trips); otherwise FindFirstFileA, as on the 95 family, where kernel32 has no
// FindFirstFileExA, and on NT before 7, which refuses the basic level and the large fetch.
#include <windows.h>

#include <atomic>

namespace setup::win32 {

using FindFirstFileExAFunction = HANDLE(WINAPI*)(LPCSTR, FINDEX_INFO_LEVELS, LPVOID, FINDEX_SEARCH_OPS, LPVOID,
                                                 DWORD);
using FindFirstFileAFunction = HANDLE(WINAPI*)(LPCSTR, LPWIN32_FIND_DATAA);

class CFirstFind {
public:
    // findEx: FindFirstFileExA, or null where the system has none; find: FindFirstFileA.
    CFirstFind(FindFirstFileExAFunction findEx, FindFirstFileAFunction find);

    // Starts a search on pattern and fills data with its first entry; INVALID_HANDLE_VALUE
    // with the system's error when nothing matches. Once the system has refused the basic
    // level or the large fetch, every later search takes FindFirstFileA at once.
    HANDLE Start(const char* pattern, WIN32_FIND_DATAA& data);

    // Whether the searches go through FindFirstFileExA with the basic level and large fetches.
    bool Light() const { return m_light.load(std::memory_order_relaxed); }

private:
    FindFirstFileExAFunction m_findEx;
    FindFirstFileAFunction m_find;
    std::atomic<bool> m_light;
};

// The program's own, with the functions of the running system's kernel32.
CFirstFind& SystemFirstFind();

}  // namespace setup::win32
