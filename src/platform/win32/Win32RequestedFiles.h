#pragma once
// The files named on the command line (answer files) on Windows.
#include "platform/RequestedFiles.h"

namespace setup::win32 {

class Win32RequestedFiles final : public IRequestedFiles {
public:
    State Read(const std::string& path, size_t limit, std::string& bytes) override;
    // Writes a new file in path's folder and moves it over path, written through to the disk.
    bool Replace(const std::string& path, const std::string& bytes) override;
};

// True when path names a folder or a device (CON, NUL, COM1, a pipe): something that is
// there but is no file on a disk.
bool IsFolderOrDevice(const std::string& path);

}  // namespace setup::win32
