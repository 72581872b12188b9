#pragma once
// Writing keys and values below HKEY_LOCAL_MACHINE.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace setup {

using RegistryKey = void*;

inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegDword = 4;

// Results the layers above tell apart (the values of the Windows error codes); any other
// non-zero result is a failure too.
inline constexpr long kRegNotFound = 2;       // ERROR_FILE_NOT_FOUND: no such key
inline constexpr long kRegAccessDenied = 5;   // ERROR_ACCESS_DENIED
inline constexpr long kRegDiskFull = 112;     // ERROR_DISK_FULL
inline constexpr long kRegNotAFile = 1006;    // ERROR_FILE_INVALID: no regular file at the registry's path
inline constexpr long kRegBadFile = 1009;     // ERROR_BADDB: the registry's file is not in the registry format
inline constexpr long kRegCannotRead = 1012;  // ERROR_CANTREAD
inline constexpr long kRegCannotWrite = 1013; // ERROR_CANTWRITE

// One value of a key as stored: its name, type and bytes.
struct StoredValue {
    std::string name;
    uint32_t type = 0;
    std::string data;
};

// More about the last call that failed, for the message to the user.
struct RegistryFailureDetail {
    std::string file;  // the file that holds the registry, where it is kept in one; else empty
    size_t line = 0;   // of a file not in the registry format: its first line that is not
};

class IRegistry {
public:
    virtual ~IRegistry() = default;
    // Creates or opens subKey below HKEY_LOCAL_MACHINE, with any missing parents. 0 on success.
    virtual long CreateKey(const std::string& subKey, RegistryKey& key) = 0;
    // Stores one named value of the given type; size counts every byte of data. 0 on success.
    virtual long SetValue(RegistryKey key, const std::string& name, uint32_t type, const unsigned char* data,
                          uint32_t size) = 0;
    virtual long CloseKey(RegistryKey key) = 0;
    // Makes the keys written from here to CommitBatch one change. A registry that stores
    // every value at once (the Windows registry) needs nothing here and keeps these. One
    // kept in a file may hold back what CloseKey would write and write it all in
    // CommitBatch, once: CloseKey then answers for the key alone, and CommitBatch for every
    // key closed without failure since BeginBatch: 0 when all of them are written, else
    // the failure, and then none of them is.
    virtual void BeginBatch() {}
    virtual long CommitBatch() { return 0; }
    // Reading and deleting, for looking after what was installed. A registry that can only
    // be written (a test's) keeps these and answers that it cannot.
    // The values of an existing key below HKEY_LOCAL_MACHINE, in no particular order.
    // 0 on success, kRegNotFound when there is no such key.
    virtual long ReadKeyValues(const std::string& /*subKey*/, std::vector<StoredValue>& /*values*/) {
        return kRegCannotRead;
    }
    // The names of the keys directly below subKey. 0 on success, kRegNotFound when there
    // is no such key.
    virtual long ListSubKeys(const std::string& /*subKey*/, std::vector<std::string>& /*names*/) {
        return kRegCannotRead;
    }
    // Deletes a key that has no keys below it, with its values. 0 on success, kRegNotFound
    // when there is no such key.
    virtual long DeleteKey(const std::string& /*subKey*/) { return kRegCannotWrite; }
    // After a failed call: what the message to the user can say about it beyond the result.
    virtual RegistryFailureDetail LastFailureDetail() const { return {}; }
};

}  // namespace setup
