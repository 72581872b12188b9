// Runs the Windows backend's directory search under Wine on a folder it makes below
// C:\probe-search: the first step through FindFirstFileExA with the basic level and large
// fetches, its fall-back to FindFirstFileA on systems without them (the 95 family, NT before
// 7, played by stand-ins for FindFirstFileExA), and the attributes every entry carries.
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "ProbeCheck.h"
#include "platform/FileSystem.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32FirstFind.h"

using namespace setup;

namespace {

using probe::Check;

const std::string kRoot = "C:\\probe-search";
const std::string kPattern = kRoot + "\\*.*";

void Write(const std::string& path, DWORD attributes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, "daten", 5, &written, nullptr);
    CloseHandle(file);
    if (attributes) SetFileAttributesA(path.c_str(), attributes);
}

// What the stand-ins were asked, and how they answer.
int g_exCalls = 0;
int g_plainCalls = 0;
FINDEX_INFO_LEVELS g_level = FindExInfoStandard;
DWORD g_flags = 0;
DWORD g_refusal = 0;  // the error the stand-in for FindFirstFileExA answers with; 0: the real one

HANDLE WINAPI FindExStandIn(LPCSTR pattern, FINDEX_INFO_LEVELS level, LPVOID data, FINDEX_SEARCH_OPS op,
                            LPVOID filter, DWORD flags) {
    ++g_exCalls;
    g_level = level;
    g_flags = flags;
    if (g_refusal) {
        SetLastError(g_refusal);
        return INVALID_HANDLE_VALUE;
    }
    return FindFirstFileExA(pattern, level, data, op, filter, flags);
}

HANDLE WINAPI FindStandIn(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
    ++g_plainCalls;
    return FindFirstFileA(pattern, data);
}

// Every name a search started by first lists, with FindNextFileA after the first.
std::set<std::string> Names(win32::CFirstFind& first, const std::string& pattern, DWORD& error) {
    std::set<std::string> names;
    WIN32_FIND_DATAA data;
    const HANDLE handle = first.Start(pattern.c_str(), data);
    error = handle == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (handle == INVALID_HANDLE_VALUE) return names;
    do names.insert(data.cFileName);
    while (FindNextFileA(handle, &data));
    FindClose(handle);
    return names;
}

const std::set<std::string> kExpected = {".", "..", "gewoehnlich.dat", "schreibgeschuetzt.dat", "versteckt.dat",
                                         "system.sys", "Unterordner"};

struct FallBackCase {
    const char* name;
    bool hasEx;        // the system has FindFirstFileExA
    DWORD refusal;     // what it answers with; 0: the real answer
    int exCalls;       // over two searches
    int plainCalls;
    bool lightAfter;
};

void CheckFallBack() {
    const std::vector<FallBackCase> cases = {
        {"a system with the basic level and large fetches uses them", true, 0, 2, 0, true},
        {"the 95 family (no FindFirstFileExA) uses FindFirstFileA", false, 0, 0, 2, false},
        {"NT before 7 (the level refused) falls back once and stays with FindFirstFileA", true,
         ERROR_INVALID_PARAMETER, 1, 2, false},
        {"a stub without the call falls back", true, ERROR_CALL_NOT_IMPLEMENTED, 1, 2, false},
    };
    for (const FallBackCase& c : cases) {
        g_exCalls = g_plainCalls = 0;
        g_level = FindExInfoStandard;
        g_flags = 0;
        g_refusal = c.refusal;
        win32::CFirstFind first(c.hasEx ? &FindExStandIn : nullptr, &FindStandIn);
        DWORD error = 0;
        const std::set<std::string> once = Names(first, kPattern, error);
        const std::set<std::string> twice = Names(first, kPattern, error);
        Check(once == kExpected && twice == kExpected && g_exCalls == c.exCalls && g_plainCalls == c.plainCalls &&
                  first.Light() == c.lightAfter,
              std::string(c.name) + " (" + std::to_string(once.size()) + " names, " + std::to_string(g_exCalls) +
                  " FindFirstFileExA, " + std::to_string(g_plainCalls) + " FindFirstFileA)");
        if (c.hasEx && !c.refusal)
            Check(g_level == FindExInfoBasic && g_flags == FIND_FIRST_EX_LARGE_FETCH,
                  "FindFirstFileExA is asked for the basic level with large fetches");
    }

    // A folder that is not there is the folder's answer, no reason to fall back.
    g_exCalls = g_plainCalls = 0;
    g_refusal = 0;
    win32::CFirstFind first(&FindExStandIn, &FindStandIn);
    DWORD error = 0;
    const std::set<std::string> missing = Names(first, kRoot + "\\fehlt\\*.*", error);
    Check(missing.empty() && (error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND) && g_plainCalls == 0 &&
              first.Light(),
          "a missing folder fails with its own error (" + std::to_string(error) + ") and keeps the light search");

    win32::CFirstFind& system = win32::SystemFirstFind();
    const std::set<std::string> names = Names(system, kPattern, error);
    Check(names == kExpected && system.Light(), "Wine's kernel32 has the light search and it lists the folder");
}

// The backend's search reports each file's attributes as the file system has them.
void CheckAttributes() {
    win32::Win32FileSystem fs;
    std::unique_ptr<IDirectorySearch> search = fs.FindFirst(kPattern);
    Check(search != nullptr, "the folder is searched");
    if (!search) return;
    FindEntry entry;
    int files = 0;
    while (search->Next(entry)) {
        if (entry.isDots) continue;
        if (entry.isDirectory) {
            Check(entry.attributes == 0, entry.name + ": a folder carries no file attributes");
            continue;
        }
        ++files;
        const DWORD actual = GetFileAttributesA(entry.fullPath.c_str()) & kResettableAttributes;
        Check((entry.attributes & kResettableAttributes) == actual,
              entry.name + ": attributes " + std::to_string(entry.attributes & kResettableAttributes) +
                  ", the file's " + std::to_string(actual));
    }
    Check(files == 4, "four files listed");
    const DWORD readOnly = GetFileAttributesA((kRoot + "\\schreibgeschuetzt.dat").c_str());
    Check(readOnly != INVALID_FILE_ATTRIBUTES && (readOnly & FILE_ATTRIBUTE_READONLY),
          "the read-only file is read-only, so the comparison above saw an attribute");
}

}  // namespace

int main() {
    CreateDirectoryA(kRoot.c_str(), nullptr);
    CreateDirectoryA((kRoot + "\\Unterordner").c_str(), nullptr);
    Write(kRoot + "\\gewoehnlich.dat", 0);
    Write(kRoot + "\\schreibgeschuetzt.dat", FILE_ATTRIBUTE_READONLY);
    Write(kRoot + "\\versteckt.dat", FILE_ATTRIBUTE_HIDDEN);
    Write(kRoot + "\\system.sys", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);

    CheckFallBack();
    CheckAttributes();

    return probe::Report();
}
