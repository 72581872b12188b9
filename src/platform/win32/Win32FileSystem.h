#pragma once
// The file system through the Windows API: enumeration, directories, copying one file,
// attributes, reading a file; with the record store, the machine-wide lock and the system
// queries of Windows.
#include <vector>

#include "platform/FileSystem.h"
#include "platform/MachineLocks.h"
#include "platform/RecordStore.h"
#include "platform/SystemQueries.h"
#include "platform/win32/Win32HeldSources.h"

namespace setup::win32 {

class Win32FileSystem : public IFileSystem, public IRecordStore, public IMachineLocks, public ISystemQueries {
public:
    std::unique_ptr<IDirectorySearch> FindFirst(const std::string& pattern) override;
    bool MakeDirectory(const std::string& path) override;
    // Up to CHeldSources::kMostHeld files, shared for reading only.
    void HoldForCopy(const std::vector<std::string>& files) override;
    void LetGoOfHeldFiles() override;
    // From the held file where there is one, else opened by name.
    bool CopyOneFile(const std::string& from, const std::string& to, Fingerprint* fingerprint) override;
    bool ResetAttributes(const std::string& path) override;
    // Opened without sharing, read in blocks.
    ReadResult ReadWholeFile(const std::string& path, uint64_t limit, std::string& bytes) override;
    std::string ModuleFileName() override;
    bool QueryEntry(const std::string& path, EntryStatus& status) override;
    bool DeleteOneFile(const std::string& path) override;
    bool RenameWithoutReplacing(const std::string& from, const std::string& to) override;
    void ConfineChangesTo(const std::string& folder) override;
    std::string ChangeRefusal(const std::string& path) override;
    bool RemoveEmptyDirectory(const std::string& path) override;
    int CompareFiles(const std::string& first, const std::string& second) override;
    bool FingerprintFile(const std::string& path, Fingerprint& fingerprint) override;
    // Written beside the file and moved over it.
    bool ReplaceWholeFile(const std::string& path, const std::string& bytes) override;
    // FILE_APPEND_DATA, then FlushFileBuffers; a link or junction at the file's place is refused.
    void RemoveStaleTemporaries(const std::string& path) override;
    std::vector<bool> ReplaceWholeFiles(const std::vector<WholeFile>& files) override;
    bool AppendDurably(const std::string& path, const std::string& bytes) override;
    // CSIDL_COMMON_APPDATA ("C:\ProgramData", on older systems "...\All Users\Application Data").
    std::string CommonDataDirectory() override;
    // A share or network drive; a CD or DVD drive; else the volume's seek-penalty property.
    SourceKind SourceKindOf(const std::string& path) override;
    // The rest of the operations for looking after installed stocks (Win32StockSupport.cpp).
    // Volume serial number and file index (GetFileInformationByHandle).
    bool IdentifyFolder(const std::string& path, FolderIdentity& identity) override;
    // The last folder is made with an access list of its own: administrators and the system
    // have full control, users may read (by default every user may create files in the
    // common application data folder).
    bool MakeRecordDirectory(const std::string& path) override;
    // Owned by the administrators, the system or the running user; a file system without
    // owners (FAT) or Windows without security (95, 98) has none to check.
    bool IsTrustedRecordFile(const std::string& path) override;
    bool ExpandVariables(const std::string& text, std::string& expanded) override;
    // A named mutex ("Global\DorvSetupBestaende"; without the prefix where Windows knows none).
    std::unique_ptr<IMachineLock> LockStocks(int waitMilliseconds, std::string& refusal) override;

private:
    CHeldSources m_held;
    // Compared by volume and file index, links followed.
    bool SameDirectory(const std::string& a, const std::string& b) override;
};

}  // namespace setup::win32
