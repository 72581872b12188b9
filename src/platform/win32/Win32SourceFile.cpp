#include "platform/win32/Win32SourceFile.h"

#include <utility>

#include "platform/win32/Win32HandleAttributes.h"

namespace setup::win32 {

// Asked through calls that query only these: the whole file information (name and volume
// included) costs several times as much, under Wine a round trip to its server each time.
bool LengthAndTime(HANDLE file, uint64_t& size, FILETIME& written) {
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return false;
    size = (static_cast<uint64_t>(high) << 32) | low;
    return GetFileTime(file, nullptr, nullptr, &written) != 0;
}

bool ReadAhead(SourceFile& source) {
    if (!source.unchangeable || source.size > MAXDWORD) return false;
    std::string content(static_cast<size_t>(source.size), '\0');
    DWORD read = 0;
    // Exactly its length: asking for more would make some file systems ask for its status again.
    if (!content.empty() && (!ReadFile(source.handle, content.data(), static_cast<DWORD>(content.size()), &read, nullptr) ||
                             read != content.size()))
        return false;
    source.content = std::move(content);
    source.readAhead = true;
    return true;
}

bool OpenSourceFile(const char* path, DWORD share, SourceFile& source) {
    const HANDLE file = CreateFileA(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    SourceFile opened;
    opened.handle = file;
    opened.unchangeable = (share & (FILE_SHARE_WRITE | FILE_SHARE_DELETE)) == 0;
    if (!AttributesOfOpen(file, opened.attributes) || (opened.attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        !LengthAndTime(file, opened.size, opened.written)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        SetLastError(error);
        return false;
    }
    source = opened;
    return true;
}

}  // namespace setup::win32
