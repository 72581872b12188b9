#include "platform/win32/Win32ProgramList.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>

#include "base/PathText.h"
#include "platform/win32/Win32ConfinedFolder.h"
#include "platform/win32/Win32ProtectedFolder.h"

namespace setup::win32 {

std::string Win32ProgramList::ProgramFolder() {
    // A 32-bit program on 64-bit Windows is told "Program Files (x86)", a 64-bit one
    // "Program Files": the folder of the program's own bitness.
    char path[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, path) != S_OK || !path[0]) return std::string();
    return WithTrailingBackslash(path) + "Kelvaro\\Setup";
}

bool Win32ProgramList::MakeProtectedFolder(const std::string& folder, std::vector<std::string>& made) {
    made.clear();
    // The missing folders from the outermost down.
    std::vector<std::string> missing;
    std::string path = folder;
    while (!IsRootPath(path) && GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND) return false;
        missing.insert(missing.begin(), path);
        path = ParentFolder(path);
        if (path.empty()) return false;
    }
    for (const std::string& each : missing) {
        if (!CreateProtectedDirectory(each)) return false;
        made.push_back(each);
    }
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

RemovalTime Win32ProgramList::RemoveFile(const std::string& path) {
    if (DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) return RemovalTime::kNow;
    // A running program cannot be deleted, but it can be renamed: out of the way of the
    // next installation, it goes when Windows starts next.
    std::string pending = path;
    for (int i = 1; i <= 99; ++i) {
        const std::string name = path + "." + std::to_string(i) + ".alt";
        if (MoveFileExA(path.c_str(), name.c_str(), 0)) {
            pending = name;
            break;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (MoveFileExA(pending.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return RemovalTime::kAtRestart;
    // Not renamed after all: the file keeps its name and stays.
    if (pending != path) MoveFileExA(pending.c_str(), path.c_str(), 0);
    return RemovalTime::kFailed;
}

RemovalTime Win32ProgramList::RemoveFolder(const std::string& path, bool afterRestart) {
    // The copies may hold it (a target chosen above the program's folder).
    LetGoOfCheckedFolders();
    if (RemoveDirectoryA(path.c_str())) return RemovalTime::kNow;
    // Windows deletes a folder at its start only when it is empty by then.
    if (afterRestart && MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT))
        return RemovalTime::kAtRestart;
    return RemovalTime::kFailed;
}

std::string Win32ProgramList::Today() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[16] = {};
    std::snprintf(text, sizeof text, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
    return text;
}

}  // namespace setup::win32
