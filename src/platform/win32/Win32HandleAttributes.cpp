/*
 * Asks an open handle for its attributes through one of two kernel32 calls; on failure the
 * caller's value stays untouched.
 */
#include "platform/win32/Win32HandleAttributes.h"

namespace setup::win32 {

bool AttributesOfOpen(HANDLE handle, DWORD& attributes) {
    using Query = BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);
    // Looked up once at run time, because a direct import would keep the program from loading
    // where kernel32 lacks it.
    static const Query query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFileInformationByHandleEx")));
    if (query) {
        FILE_BASIC_INFO basic{};
        if (!query(handle, FileBasicInfo, &basic, sizeof basic)) return false;
        attributes = basic.FileAttributes;
        return true;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) return false;
    attributes = info.dwFileAttributes;
    return true;
}

}  // namespace setup::win32
