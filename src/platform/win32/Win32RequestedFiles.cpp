/*
 * Reads a named file whole, up to a limit, and replaces one by way of a temporary file. Both first
 * turn away folders and devices by name; Read asks once more through the handle it reads from.
 */
#include "platform/win32/Win32RequestedFiles.h"

#include <windows.h>

#include <vector>

#include "base/PathText.h"

namespace setup::win32 {

namespace {

// Opened for reading its attributes only: neither a device nor a pipe starts anything.
HANDLE OpenToLookAt(const std::string& path) {
    return CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

// Folders are told by their attributes, because CreateFileA does not open one without a special
// flag. A path that cannot be opened counts as neither, so a missing file gets past this check and
// Read can report it as missing.
bool IsFolderOrDevice(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    const HANDLE file = OpenToLookAt(path);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool disk = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    return !disk;
}

IRequestedFiles::State Win32RequestedFiles::Read(const std::string& path, size_t limit, std::string& bytes) {
    bytes.clear();
    if (IsFolderOrDevice(path)) return State::kNotRegular;
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? State::kMissing : State::kUnreadable;
    }
    State state = State::kRead;
    if (GetFileType(file) != FILE_TYPE_DISK) state = State::kNotRegular;
    LARGE_INTEGER size{};
    // Spares reading a file that is too long already. The loop checks again, since others may
    // write to the file meanwhile. With a limit of 10, 10 bytes are read and 11 are too many.
    if (state == State::kRead && GetFileSizeEx(file, &size) && static_cast<unsigned long long>(size.QuadPart) > limit)
        state = State::kTooLarge;
    std::vector<char> buffer(65536);
    while (state == State::kRead) {
        DWORD read = 0;
        if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) state = State::kUnreadable;
        if (state != State::kRead || read == 0) break;
        bytes.append(buffer.data(), read);
        if (bytes.size() > limit) state = State::kTooLarge;
    }
    CloseHandle(file);
    // A part of a file is not handed out.
    if (state != State::kRead) bytes.clear();
    return state;
}

bool Win32RequestedFiles::Replace(const std::string& path, const std::string& bytes) {
    if (IsFolderOrDevice(path)) return false;
    char temporary[MAX_PATH] = {};
    // Given the number 0, Windows picks a free name and creates the file, hence TRUNCATE_EXISTING
    // below. The same folder normally means the same volume, where the move is a mere renaming.
    if (GetTempFileNameA(FolderOfFile(path).c_str(), "ant", 0, temporary) == 0) return false;
    const HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = file != INVALID_HANDLE_VALUE;
    if (ok) {
        DWORD written = 0;
        ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
             written == bytes.size() && FlushFileBuffers(file);
        // CloseHandle stands first so that it runs after a failed write too. The file was opened
        // without sharing and must be closed before it can be moved.
        ok = CloseHandle(file) && ok;
    }
    ok = ok && MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileA(temporary);
    return ok;
}

}  // namespace setup::win32
