#pragma once
// Where the program keeps its records of the installations of all users, and whether a
// record found there may be believed.
#include <string>

namespace setup {

class IRecordStore {
public:
    virtual ~IRecordStore() = default;
    // The folder for what the program keeps about the installations of all users: the
    // common application data folder on Windows, the registry file's folder on Linux.
    // Empty when there is none.
    virtual std::string CommonDataDirectory() = 0;
    // Makes the folder for the records of the installations (and the folders above it),
    // writable only by administrators and the system where the file system keeps owners
    // (set when the folder is made). True when it is there afterwards.
    virtual bool MakeRecordDirectory(const std::string& path) = 0;
    // Whether a record file may be believed: a regular file owned by the running user,
    // an administrator or the system, and not writable by anyone else.
    virtual bool IsTrustedRecordFile(const std::string& path) = 0;
};

}  // namespace setup
