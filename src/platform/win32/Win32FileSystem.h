#pragma once
// The file system through the Windows API: enumeration, directories, copying one file,
// attributes, reading a file, the executable's path.
#include <vector>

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
    bool QueryEntry(const std::string& path, EntryStatus& status) override;
    bool DeleteOneFile(const std::string& path) override;
    bool RemoveEmptyDirectory(const std::string& path) override;
    int CompareFiles(const std::string& first, const std::string& second) override;
    // Written beside the file and moved over it.
    bool ReplaceWholeFile(const std::string& path, const std::string& bytes) override;
    // CSIDL_COMMON_APPDATA ("C:\ProgramData", on older systems "...\All Users\Application Data").
    std::string CommonDataDirectory() override;
    // A share or network drive; a CD or DVD drive; else the volume's seek-penalty property.
    SourceKind SourceKindOf(const std::string& path) override;

private:
    // Compared by volume and file index, links followed.
    bool SameDirectory(const std::string& a, const std::string& b) override;
};

}  // namespace setup::win32
