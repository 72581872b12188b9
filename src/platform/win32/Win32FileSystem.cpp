#include "platform/win32/Win32FileSystem.h"

#include <direct.h>
#include <windows.h>

namespace setup::win32 {
namespace {

// The directory part of a search pattern (up to its last separator) with one backslash
// after it: the prefix of every entry's full path.
std::string EntryPrefix(const std::string& pattern) {
    const size_t separator = pattern.find_last_of("\\/");
    if (separator == std::string::npos) return std::string();
    std::string prefix = pattern.substr(0, separator);
    if (prefix.empty() || prefix.back() != '\\') prefix += '\\';
    return prefix;
}

class Win32DirectorySearch : public IDirectorySearch {
public:
    Win32DirectorySearch(HANDLE handle, const WIN32_FIND_DATAA& first, std::string prefix)
        : m_handle(handle), m_data(first), m_prefix(std::move(prefix)) {}
    ~Win32DirectorySearch() override { FindClose(m_handle); }
    Win32DirectorySearch(const Win32DirectorySearch&) = delete;
    Win32DirectorySearch& operator=(const Win32DirectorySearch&) = delete;

    bool Next(FindEntry& entry) override {
        if (!m_hasEntry) return false;
        const DWORD attributes = m_data.dwFileAttributes;
        entry.name = m_data.cFileName;
        entry.fullPath = m_prefix + entry.name;
        entry.isDots = entry.name == "." || entry.name == "..";
        entry.isDirectory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // A directory that is a reparse point (junction, symbolic link, mount point) leads
        // elsewhere and is never walked into.
        entry.isLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        entry.isDirectoryLink = entry.isDirectory && entry.isLink;
        entry.size = (static_cast<uint64_t>(m_data.nFileSizeHigh) << 32) | m_data.nFileSizeLow;
        m_hasEntry = FindNextFileA(m_handle, &m_data) != 0;
        return true;
    }

private:
    HANDLE m_handle;
    WIN32_FIND_DATAA m_data;
    std::string m_prefix;
    bool m_hasEntry = true;
};

class Win32FileReader : public IFileReader {
public:
    explicit Win32FileReader(HANDLE handle) : m_handle(handle) {}
    ~Win32FileReader() override { CloseHandle(m_handle); }
    Win32FileReader(const Win32FileReader&) = delete;
    Win32FileReader& operator=(const Win32FileReader&) = delete;

    bool ReadByte(char& byte) override {
        if (m_next == m_filled) {
            DWORD read = 0;
            if (!ReadFile(m_handle, m_buffer, sizeof m_buffer, &read, nullptr) || read == 0) return false;
            m_next = 0;
            m_filled = read;
        }
        byte = m_buffer[m_next++];
        return true;
    }

private:
    HANDLE m_handle;
    char m_buffer[4096];
    DWORD m_next = 0;
    DWORD m_filled = 0;
};

// Attributes with which an existing file refuses to be replaced.
constexpr DWORD kGuardingAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// CopyFileA rather than CopyFileExA, which copies the same way: it exists on every Windows the
// program measures drives for, the 95 family included.
bool CopyReplacing(const char* from, const char* to) { return CopyFileA(from, to, FALSE) != 0; }

// Length of the root of a path, which is never made: "C:\" or "\\server\share\".
size_t RootLength(const std::string& path) {
    if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) return 3;
    if (path.rfind("\\\\", 0) != 0) return 0;
    size_t separators = 0;
    for (size_t i = 2; i < path.size(); ++i)
        if ((path[i] == '\\' || path[i] == '/') && ++separators == 2) return i + 1;
    return path.size();
}

// Makes every directory on the way to the file path that is missing.
void MakeParentDirectories(const std::string& filePath) {
    for (size_t i = RootLength(filePath); i < filePath.size(); ++i) {
        if (filePath[i] != '\\' && filePath[i] != '/') continue;
        CreateDirectoryA(filePath.substr(0, i).c_str(), nullptr);
    }
}

}  // namespace

std::unique_ptr<IDirectorySearch> Win32FileSystem::FindFirst(const std::string& pattern) {
    WIN32_FIND_DATAA data;
    const HANDLE handle = FindFirstFileA(pattern.c_str(), &data);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Win32DirectorySearch>(handle, data, EntryPrefix(pattern));
}

bool Win32FileSystem::MakeDirectory(const std::string& path) { return _mkdir(path.c_str()) == 0; }

// The result of the shell's file operation for one file with "silent, no confirmation, make
// directories without asking", without the shell: a plain file copy costs a fraction of the
// shell's, which parses file lists, asks the file system about both paths again and notifies
// every window of the change. Only the cases the shell handles beyond a plain copy lead to a
// second attempt: a destination that is read-only, hidden or system (as a second installation
// finds the database file) loses those attributes, and missing destination directories are
// made. The shell's own windows (progress, questions, error boxes) never show: the program
// reports a failure itself.
bool Win32FileSystem::CopyOneFile(const CopyRequest& request) {
    if (!request.from || !request.to) return false;
    if (CopyReplacing(request.from, request.to)) return true;
    switch (GetLastError()) {
        case ERROR_ACCESS_DENIED: {
            // A directory in the way is not replaced (nor copied into): the copy fails.
            const DWORD attributes = GetFileAttributesA(request.to);
            if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) ||
                !(attributes & kGuardingAttributes))
                return false;
            if (!SetFileAttributesA(request.to, attributes & ~kGuardingAttributes)) return false;
            break;
        }
        case ERROR_PATH_NOT_FOUND:
            // Not for a source that is missing itself.
            if (GetFileAttributesA(request.from) == INVALID_FILE_ATTRIBUTES) return false;
            MakeParentDirectories(request.to);
            break;
        default:
            return false;
    }
    return CopyReplacing(request.from, request.to);
}

bool Win32FileSystem::FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Win32FileSystem::ResetAttributes(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    // A reparse point leads elsewhere: its target is not ours to change. A directory standing
    // where a file was to go is no copied file.
    if (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) return false;
    // Setting the attributes leaves the file's time stamps as they were, on Windows and under
    // Wine alike, so they need no reading and writing back.
    return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
}

std::unique_ptr<IFileReader> Win32FileSystem::OpenForReading(const std::string& path) {
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Win32FileReader>(file);
}

std::string Win32FileSystem::ModuleFileName() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A path that did not fit is cut (and on older systems not terminated): no path at all
    // is safer than a wrong one.
    if (length == 0 || length >= MAX_PATH) return std::string();
    return std::string(path, length);
}

bool Win32FileSystem::SameDirectory(const std::string& a, const std::string& b) {
    const auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        const HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return false;
        const bool known = GetFileInformationByHandle(handle, &info) != 0;
        CloseHandle(handle);
        return known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    };
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    return identity(a, first) && identity(b, second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

}  // namespace setup::win32
