#pragma once
// The registry of the Linux build: HKEY_LOCAL_MACHINE kept in a file in the registry
// export format, which regedit can import. A new file is REGEDIT4, Windows-1252, CR LF; an
// existing one keeps the header, encoding and line ends regedit gave it (RegistryFileFormat.h).
//
// A key is written when it is closed: CreateKey remembers the key, SetValue the value, and
// CloseKey writes the key with its values in one step, under an exclusive lock on the file
// "<file>.lock" (FileLock.h; removed again afterwards): read the file, merge, write a
// temporary file beside it, flush, rename it over the file. In a batch (BeginBatch) the
// closed keys are kept and all of them written in that one step by CommitBatch. A key
// still open, or a batch not committed, when the object ends is written then.
// A file that exists but is not a registry file is never overwritten: the write fails and
// the file stays as it was, and neither is anything that is not a regular file (a FIFO, a
// device, a directory, a socket), which is refused without waiting on it. A missing file
// (and its directory) is created. Values that are in the file already as they would be
// written leave it untouched.
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/posix/registry/RegistryFileFormat.h"

namespace setup::posix {

// Results, with the values of the Windows error codes; besides these, those of Registry.h:
// kRegNotAFile (no regular file at the path), kRegBadFile (not in the registry format),
// kRegAccessDenied and kRegDiskFull (the file or its folder cannot be made or written for
// these reasons), kRegCannotRead and kRegCannotWrite (any other failure to read or write).
inline constexpr long kRegOk = 0;
inline constexpr long kRegInvalidHandle = 6;      // ERROR_INVALID_HANDLE
inline constexpr long kRegInvalidParameter = 87;  // ERROR_INVALID_PARAMETER
inline constexpr long kRegBadPathName = 161;      // ERROR_BAD_PATHNAME

class RegistryFile final : public IRegistry {
public:
    // The file named by SETUP_REGISTRY_FILE, else $XDG_DATA_HOME (or ~/.local/share)
    // followed by dorv-setup/registry.reg.
    RegistryFile();
    explicit RegistryFile(std::string path);
    ~RegistryFile() override;
    RegistryFile(const RegistryFile&) = delete;
    RegistryFile& operator=(const RegistryFile&) = delete;

    // Fails without a handle when subKey is empty, starts with a backslash, has an empty
    // component or a line break, or when the file cannot be read or is not a registry file.
    long CreateKey(const std::string& subKey, RegistryKey& key) override;
    long SetValue(RegistryKey key, const std::string& name, uint32_t type, const unsigned char* data,
                  uint32_t size) override;
    // Writes the key and its values; the handle is gone afterwards, also when writing failed.
    long CloseKey(RegistryKey key) override;
    void BeginBatch() override;
    long CommitBatch() override;
    // Read from the file as it is now (RegistryFileKeys.cpp); a missing file holds no key.
    long ReadKeyValues(const std::string& subKey, std::vector<StoredValue>& values) override;
    long ListSubKeys(const std::string& subKey, std::vector<std::string>& names) override;
    // Takes the key's sections out of the file, as CloseKey writes: under the lock, through
    // a temporary file. A key with keys below it stays (kRegAccessDenied, as on Windows).
    long DeleteKey(const std::string& subKey) override;
    // The file's path and, when it is not a registry file, the line that shows it.
    RegistryFailureDetail LastFailureDetail() const override { return m_lastFailure; }

    const std::string& Path() const { return m_path; }

private:
    long Write(const std::vector<RegKeyValues>& keys);
    // Whether the file can take keys at all (CreateKey refuses at once what could never be
    // written); once per batch.
    long CheckFile();
    // The keys of the file as an import leaves them (RegistryFileKeys.h).
    long ReadKeys(std::map<std::string, struct RegKeyContents>& keys);
    // Reads the file at target (the path with links followed) and checks its format.
    long ReadRegistryText(const std::string& target, std::string& text, mode_t& mode, bool& existed);
    // Notes the detail of a failure and hands its result on.
    long Failed(long result, size_t line = 0);

    std::string m_path;
    std::map<uintptr_t, RegKeyValues> m_keys;
    bool m_batching = false;
    std::vector<RegKeyValues> m_batch;      // closed, not yet written
    std::optional<long> m_batchFileCheck;  // CheckFile's result in this batch
    RegistryFailureDetail m_batchFileFailure;
    uintptr_t m_nextHandle = 1;
    RegistryFailureDetail m_lastFailure;
};

// The default location of the registry file.
std::string DefaultRegistryPath();

}  // namespace setup::posix
