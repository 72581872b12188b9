#pragma once
// The log of a run from the command line on Windows: a file opened for appending, shared
// with readers and other writers, lines stored as UTF-8 with CR LF.
#include <windows.h>

#include <memory>
#include <string>

#include "platform/LogFile.h"

namespace setup::win32 {

class Win32LogFile final : public ILogFile {
public:
    // Null when the file cannot be opened for appending (a missing folder, no right) or is
    // a folder or a device; then error may hold the reason, a German sentence.
    static std::unique_ptr<Win32LogFile> Open(const std::string& path, std::string& error);
    ~Win32LogFile() override;
    Win32LogFile(const Win32LogFile&) = delete;
    Win32LogFile& operator=(const Win32LogFile&) = delete;

    bool AppendLine(const std::string& text) override;

private:
    explicit Win32LogFile(HANDLE file) : m_file(file) {}
    HANDLE m_file;
};

// Windows-1252 text as UTF-8.
std::string AnsiToUtf8(const std::string& text);

}  // namespace setup::win32
