#include "platform/win32/Win32FileSystem.h"

#include <direct.h>
#include <windows.h>
#include <shlobj.h>
#include <winioctl.h>

#include <vector>

#include "base/PathText.h"
#include "platform/win32/Win32ConfinedFolder.h"
#include "platform/win32/Win32FileCopy.h"
#include "platform/win32/Win32StaleTempFiles.h"
#include "platform/win32/Win32FirstFind.h"

namespace setup::win32 {
namespace {

// The directory part of a search pattern (up to its last separator) with one backslash
// after it: the prefix of every entry's full path.
std::string EntryPrefix(const std::string& pattern) {
    const size_t separator = pattern.find_last_of("\\/");
    if (separator == std::string::npos) return std::string();
    // A pattern in the root of the current drive ("\\*.*") has the root as its prefix.
    return separator == 0 ? std::string("\\") : WithTrailingBackslash(pattern.substr(0, separator));
}

// A FILETIME (100-nanosecond steps since 1601) as seconds since 1970.
int64_t UnixSeconds(const FILETIME& time) {
    const uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<int64_t>(ticks / 10000000ULL) - 11644473600LL;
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
        entry.modified = entry.isDirectory ? 0 : UnixSeconds(m_data.ftLastWriteTime);
        entry.attributes = entry.isDirectory ? 0 : attributes;
        // A directory search lists no devices, and only opening a file tells its access.
        entry.isOther = false;
        entry.unreadable = false;
        m_hasEntry = FindNextFileA(m_handle, &m_data) != 0;
        // Only "no more files" ends a listing; any other error leaves it incomplete.
        if (!m_hasEntry) m_failed = GetLastError() != ERROR_NO_MORE_FILES;
        return true;
    }

    bool Complete() const override { return !m_failed; }

private:
    HANDLE m_handle;
    WIN32_FIND_DATAA m_data;
    std::string m_prefix;
    bool m_hasEntry = true;
    bool m_failed = false;
};

class FileHandle {
public:
    explicit FileHandle(const std::string& path)
        : m_handle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {}
    ~FileHandle() {
        if (Open()) CloseHandle(m_handle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool Open() const { return m_handle != INVALID_HANDLE_VALUE; }
    // Its length and last write time; false when they cannot be asked.
    bool LengthAndTime(uint64_t& size, FILETIME& written) const {
        DWORD high = 0;
        const DWORD low = GetFileSize(m_handle, &high);
        if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return false;
        size = (static_cast<uint64_t>(high) << 32) | low;
        return GetFileTime(m_handle, nullptr, nullptr, &written) != 0;
    }
    // Fills the block of size bytes as far as the file goes; false on a read error.
    bool Fill(char* block, DWORD size, DWORD& filled) {
        filled = 0;
        while (filled < size) {
            DWORD read = 0;
            if (!ReadFile(m_handle, block + filled, size - filled, &read, nullptr)) return false;
            if (read == 0) break;
            filled += read;
        }
        return true;
    }

private:
    HANDLE m_handle;
};

}  // namespace

std::unique_ptr<IDirectorySearch> Win32FileSystem::FindFirst(const std::string& pattern) {
    WIN32_FIND_DATAA data;
    const HANDLE handle = SystemFirstFind().Start(pattern.c_str(), data);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Win32DirectorySearch>(handle, data, EntryPrefix(pattern));
}

bool Win32FileSystem::MakeDirectory(const std::string& path) {
    CConfinedFolder held;
    if (!held.Hold(ParentOf(path))) return false;
    if (_mkdir(path.c_str()) != 0) return false;
    NoteFreshFolder(path);
    return true;
}

// The result of the shell's file operation for one file with "silent, no confirmation, make
// directories without asking", without the shell: a plain file copy costs a fraction of the
// shell's, which parses file lists, asks the file system about both paths again and notifies
// every window of the change. What the shell handles beyond a plain copy is done too: a
// destination that is read-only, hidden or system (as a second installation finds the database
// file) is replaced, and missing destination directories are made. The shell's own windows
// (progress, questions, error boxes) never show: the program reports a failure itself.
bool Win32FileSystem::CopyOneFile(const std::string& from, const std::string& to, Fingerprint* fingerprint) {
    if (const std::optional<SourceFile> held = m_held.Take(from)) return CopyOpenFile(*held, to.c_str(), {}, fingerprint);
    return CopyWholeFile(from.c_str(), to.c_str(), {}, fingerprint);
}

void Win32FileSystem::HoldForCopy(const std::vector<std::string>& files) { m_held.Hold(files); }

void Win32FileSystem::LetGoOfHeldFiles() { m_held.LetGoOfAll(); }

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

ReadResult Win32FileSystem::ReadWholeFile(const std::string& path, uint64_t limit, std::string& bytes) {
    bytes.clear();
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return ReadResult::kCannotOpen;
    ReadResult result = ReadResult::kRead;
    char buffer[4096];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &read, nullptr)) {
            result = ReadResult::kFailedPartWay;
            break;
        }
        if (read == 0) break;
        const uint64_t room = limit - bytes.size();
        if (read > room) {
            bytes.append(buffer, static_cast<size_t>(room));
            result = ReadResult::kTooLarge;
            break;
        }
        bytes.append(buffer, read);
    }
    CloseHandle(file);
    return result;
}

std::string Win32FileSystem::ModuleFileName() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A path that did not fit is cut (and on older systems not terminated): no path at all
    // is safer than a wrong one.
    if (length == 0 || length >= MAX_PATH) return std::string();
    return std::string(path, length);
}

bool Win32FileSystem::QueryEntry(const std::string& path, EntryStatus& status) {
    status = EntryStatus{};
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        status.kind = EntryKind::kLink;
    } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        status.kind = EntryKind::kDirectory;
    } else {
        status.kind = EntryKind::kFile;
        status.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        status.modified = UnixSeconds(data.ftLastWriteTime);
    }
    return true;
}

void Win32FileSystem::ConfineChangesTo(const std::string& folder) { win32::ConfineChangesTo(folder); }

std::string Win32FileSystem::ChangeRefusal(const std::string& path) {
    CConfinedFolder held;
    if (held.Hold(ParentOf(path)) && held.PlainFile(path)) return std::string();
    return "Abgelehnt (Verknüpfung oder Ort außerhalb des Zielordners; dorthin wird nicht geschrieben): " + path;
}

bool Win32FileSystem::DeleteOneFile(const std::string& path) {
    CConfinedFolder held;
    if (!held.Hold(ParentOf(path)) || !held.PlainFile(path)) return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    // A file the copy made writable may have been set read-only since; it goes all the same.
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    return DeleteFileA(path.c_str()) != 0;
}

bool Win32FileSystem::RenameWithoutReplacing(const std::string& from, const std::string& to) {
    // What is renamed may be a folder held for the copies.
    LetGoOfCheckedFolders();
    CConfinedFolder held;
    if (!held.Hold(ParentOf(from)) || !held.PlainFile(from)) return false;
    // Without MOVEFILE_REPLACE_EXISTING the move fails when anything has the name.
    return MoveFileExA(from.c_str(), to.c_str(), 0) != 0;
}

bool Win32FileSystem::RemoveEmptyDirectory(const std::string& path) {
    // A folder held for the copies could not be removed.
    LetGoOfCheckedFolders();
    return RemoveDirectoryA(path.c_str()) != 0;
}

int Win32FileSystem::CompareFiles(const std::string& first, const std::string& second) {
    FileHandle a(first);
    if (!a.Open()) return kFirstUnreadable;
    FileHandle b(second);
    if (!b.Open()) return kSecondUnreadable;
    constexpr DWORD kBlock = 128 * 1024;
    // Made once per thread for all its comparisons.
    thread_local std::vector<char> blocks;
    if (blocks.empty()) blocks.resize(2 * kBlock);
    char* blockA = blocks.data();
    char* blockB = blockA + kBlock;
    for (;;) {
        DWORD filledA = 0;
        DWORD filledB = 0;
        if (!a.Fill(blockA, kBlock, filledA)) return kFirstUnreadable;
        if (!b.Fill(blockB, kBlock, filledB)) return kSecondUnreadable;
        if (filledA != filledB || std::char_traits<char>::compare(blockA, blockB, filledA) != 0) return kFilesDiffer;
        if (filledA < kBlock) return kFilesEqual;
    }
}

bool Win32FileSystem::FingerprintFile(const std::string& path, Fingerprint& fingerprint) {
    FileHandle file(path);
    uint64_t openedSize = 0;
    FILETIME openedTime{};
    if (!file.Open() || !file.LengthAndTime(openedSize, openedTime)) return false;
    constexpr DWORD kBlock = 128 * 1024;
    thread_local std::vector<char> block;
    if (block.empty()) block.resize(kBlock);
    CFingerprinter fingerprinter;
    uint64_t read = 0;
    for (;;) {
        DWORD filled = 0;
        if (!file.Fill(block.data(), kBlock, filled)) return false;
        fingerprinter.Update(block.data(), filled);
        read += filled;
        if (filled < kBlock) break;
    }
    // Only the whole file as it was opened has a fingerprint.
    uint64_t size = 0;
    FILETIME time{};
    if (read != openedSize || !file.LengthAndTime(size, time) || size != openedSize ||
        CompareFileTime(&time, &openedTime) != 0)
        return false;
    fingerprint = fingerprinter.Result();
    return true;
}

bool Win32FileSystem::ReplaceWholeFile(const std::string& path, const std::string& bytes) {
    MakeParentDirectories(path);
    const std::string temporary = path + ".neu";
    const HANDLE file =
        CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size() && FlushFileBuffers(file);
    if (!CloseHandle(file) || !ok) {
        DeleteFileA(temporary.c_str());
        return false;
    }
    if (MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    DeleteFileA(temporary.c_str());
    return false;
}

void Win32FileSystem::RemoveStaleTemporaries(const std::string& path) { RemoveStaleTemporaryFiles(path); }

// Each file is flushed as it is replaced: Windows offers no flush of several files at once
// short of the whole volume, which needs rights an installation may lack.
std::vector<bool> Win32FileSystem::ReplaceWholeFiles(const std::vector<WholeFile>& files) {
    std::vector<bool> replaced;
    for (const WholeFile& file : files) replaced.push_back(ReplaceWholeFile(file.path, file.bytes));
    return replaced;
}

bool Win32FileSystem::AppendDurably(const std::string& path, const std::string& bytes) {
    MakeParentDirectories(path);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        return false;
    const HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size() && FlushFileBuffers(file);
    return CloseHandle(file) && ok;
}

std::string Win32FileSystem::CommonDataDirectory() {
    char path[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, path) != S_OK) return std::string();
    return path;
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

SourceKind Win32FileSystem::SourceKindOf(const std::string& path) {
    if (path.rfind("\\\\", 0) == 0) return SourceKind::kNetwork;  // a share: \\server\share
    if (path.size() < 2 || path[1] != ':') return SourceKind::kUnknown;
    const std::string root = path.substr(0, 2) + "\\";
    switch (GetDriveTypeA(root.c_str())) {
        case DRIVE_REMOTE: return SourceKind::kNetwork;
        case DRIVE_CDROM: return SourceKind::kSeeking;
        case DRIVE_FIXED:
        case DRIVE_REMOVABLE:
        case DRIVE_RAMDISK: break;
        default: return SourceKind::kUnknown;
    }
    // The volume tells whether reading from it costs seeks; asking needs no access rights.
    const std::string volume = "\\\\.\\" + path.substr(0, 2);
    const HANDLE device = CreateFileA(volume.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
    if (device == INVALID_HANDLE_VALUE) return SourceKind::kUnknown;
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceSeekPenaltyProperty;
    query.QueryType = PropertyStandardQuery;
    DEVICE_SEEK_PENALTY_DESCRIPTOR penalty{};
    DWORD returned = 0;
    const BOOL answered = DeviceIoControl(device, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &penalty,
                                          sizeof penalty, &returned, nullptr);
    CloseHandle(device);
    if (!answered || returned < sizeof penalty) return SourceKind::kUnknown;
    return penalty.IncursSeekPenalty ? SourceKind::kSeeking : SourceKind::kNoSeek;
}

}  // namespace setup::win32
