#include "platform/win32/Win32ConfinedFolder.h"

#include "base/TextCase.h"

namespace setup::win32 {
namespace {

std::string g_root;

using FinalPathCall = DWORD(WINAPI*)(HANDLE, LPSTR, DWORD, DWORD);

// GetFinalPathNameByHandleA, where Windows has it (Vista and later).
FinalPathCall FinalPathFunction() {
    static const FinalPathCall call = reinterpret_cast<FinalPathCall>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleA")));
    return call;
}

// The final path of an open handle without its "\\?\" prefix ("\\?\UNC\" becomes "\\");
// empty when it cannot be had.
std::string FinalPath(HANDLE handle) {
    const FinalPathCall call = FinalPathFunction();
    if (!call) return std::string();
    std::string path(MAX_PATH * 4, '\0');
    const DWORD length = call(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length == 0 || length >= path.size()) return std::string();
    path.resize(length);
    if (path.rfind("\\\\?\\UNC\\", 0) == 0) {
        path.erase(0, 8);
        path.insert(0, 2, '\\');
    } else if (path.rfind("\\\\?\\", 0) == 0) {
        path.erase(0, 4);
    }
    return path;
}

std::string WithoutTrailingSeparator(std::string path) {
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

// The part of path below root ("" for root itself); false when path is not root or below it.
bool BelowRoot(const std::string& root, const std::string& path, std::string& relative) {
    if (root.empty() || path.size() < root.size() || !EqualsNoCase(path.substr(0, root.size()), root)) return false;
    if (path.size() == root.size()) {
        relative.clear();
        return true;
    }
    if (path[root.size()] != '\\' && path[root.size()] != '/') return false;
    relative = WithoutTrailingSeparator(path.substr(root.size() + 1));
    return true;
}

// Opens a folder or file as itself (a link is not followed), for its attributes only. Others
// may read and write it, but none may delete or rename it while the handle is open.
HANDLE OpenAsItself(const std::string& path, bool folder) {
    return CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OPEN_REPARSE_POINT | (folder ? FILE_FLAG_BACKUP_SEMANTICS : 0), nullptr);
}

// Whether the open handle is a plain folder (or file) whose final path is expected.
bool Plain(HANDLE handle, bool folder, const std::string& expected) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) return false;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return false;
    if (((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != folder) return false;
    if (expected.empty()) return true;
    return EqualsNoCase(FinalPath(handle), expected);
}

}  // namespace

void ConfineChangesTo(const std::string& folder) { g_root = WithoutTrailingSeparator(folder); }

CConfinedFolder::~CConfinedFolder() { Release(); }

void CConfinedFolder::Release() {
    for (HANDLE handle : m_held) CloseHandle(handle);
    m_held.clear();
}

bool CConfinedFolder::Hold(const std::string& folder) {
    Release();
    std::string relative;
    m_root = g_root;
    if (!BelowRoot(m_root, WithoutTrailingSeparator(folder), relative)) {
        m_root.clear();
        return true;
    }
    // The chosen folder itself may be reached through links; below it, nothing may.
    const HANDLE root = CreateFileA(m_root.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (root == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
    m_held.push_back(root);
    m_finalRoot = FinalPath(root);
    std::string path = m_root;
    std::string expected = m_finalRoot;
    size_t start = 0;
    while (start < relative.size()) {
        size_t end = relative.find_first_of("\\/", start);
        if (end == std::string::npos) end = relative.size();
        const std::string name = relative.substr(start, end - start);
        start = end + 1;
        path += "\\" + name;
        if (!expected.empty()) expected += "\\" + name;
        const HANDLE handle = OpenAsItself(path, true);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
            Release();
            return false;
        }
        m_held.push_back(handle);
        if (!Plain(handle, true, expected)) {
            Release();
            return false;
        }
    }
    return true;
}

bool CConfinedFolder::PlainFile(const std::string& path) const {
    std::string relative;
    if (m_root.empty() || !BelowRoot(m_root, path, relative)) return true;
    const HANDLE handle = OpenAsItself(path, false);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A folder in the way is left to the move, which refuses it.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
        return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES &&
               (GetFileAttributesA(path.c_str()) & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
                   FILE_ATTRIBUTE_DIRECTORY;
    }
    BY_HANDLE_FILE_INFORMATION info;
    bool plain = GetFileInformationByHandle(handle, &info) != 0;
    if (plain && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        plain = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    } else if (plain) {
        plain = Plain(handle, false, m_finalRoot.empty() ? std::string() : m_finalRoot + "\\" + relative);
    }
    CloseHandle(handle);
    return plain;
}

}  // namespace setup::win32
