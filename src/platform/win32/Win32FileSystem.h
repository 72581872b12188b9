#pragma once
// The file system through the Windows API: enumeration, directories, copying one file,
// attributes, reading a file, the executable's path.
#include "platform/FileSystem.h"

namespace setup::win32 {

class Win32FileSystem : public IFileSystem {
public:
    std::unique_ptr<IDirectorySearch> FindFirst(const std::string& pattern) override;
    bool MakeDirectory(const std::string& path) override;
    bool CopyOneFile(const CopyRequest& request) override;
    bool FileExists(const std::string& path) override;
    bool ResetAttributes(const std::string& path) override;
    std::unique_ptr<IFileReader> OpenForReading(const std::string& path) override;
    std::string ModuleFileName() override;
    // Compared by volume and file index, links followed.
    bool SameDirectory(const std::string& a, const std::string& b) override;
};

}  // namespace setup::win32
