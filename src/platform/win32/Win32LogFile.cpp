/*
 * Appends log lines to a file as UTF-8. Open hands out an object only when it holds a handle to a
 * file on a disk; AppendLine then converts its text, adds the line end and writes both in one
 * call, and the destructor closes the handle.
 */
#include "platform/win32/Win32LogFile.h"

#include <vector>

#include "platform/win32/Win32RequestedFiles.h"

namespace setup::win32 {

namespace {

// A write that stores fewer bytes than asked counts as failed too.
bool WriteAll(HANDLE file, const std::string& bytes) {
    DWORD written = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

}  // namespace

// Goes through UTF-16, asking each call for the length first: "ä" (E4) becomes one unit, then two
// bytes (C3 A4). Empty text returns early because Windows refuses a length of 0.
std::string AnsiToUtf8(const std::string& text) {
    if (text.empty()) return text;
    const int wide = MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::vector<wchar_t> utf16(static_cast<size_t>(wide));
    MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), utf16.data(), wide);
    const int narrow = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(narrow), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, utf8.data(), narrow, nullptr, nullptr);
    return utf8;
}

std::unique_ptr<Win32LogFile> Win32LogFile::Open(const std::string& path, std::string& error) {
    if (IsFolderOrDevice(path)) {
        error = "Es ist keine Datei, sondern ein Ordner oder ein Gerät.";
        return nullptr;
    }
    // With the append right alone, Windows puts each write at the file's current end, so other
    // writers' lines are not overwritten.
    const HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    // Asked again of the open handle, since the name may have come to mean something else after
    // the first check.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        error = "Es ist keine Datei, sondern ein Ordner oder ein Gerät.";
        return nullptr;
    }
    return std::unique_ptr<Win32LogFile>(new Win32LogFile(file));
}

Win32LogFile::~Win32LogFile() { CloseHandle(m_file); }

bool Win32LogFile::AppendLine(const std::string& text) { return WriteAll(m_file, AnsiToUtf8(text) + "\r\n"); }

}  // namespace setup::win32
