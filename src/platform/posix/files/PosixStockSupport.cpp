// The operations of PosixFileSystem for looking after installed stocks: the identity of a
// folder, the records' folder and their trust, and REG_EXPAND_SZ texts (the machine-wide
// lock is PosixMachineLock.cpp).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/posix/dospath/DosPath.h"
#include "base/PercentVariables.h"
#include "platform/posix/dospath/HostDirectory.h"
#include "platform/posix/dospath/HostPath.h"
#include "platform/posix/dospath/NameCache.h"
#include "platform/posix/files/PosixFileSystem.h"

namespace setup::posix {

// Links are followed, so two paths that lead to one folder give the same pair of numbers. On
// false, identity is left as it was.
bool PosixFileSystem::IdentifyFolder(const std::string& path, FolderIdentity& identity) {
    const std::optional<std::string> host = ToHostPath(path);
    struct stat st {};
    if (!host || stat(host->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    identity.volume = static_cast<uint64_t>(st.st_dev);
    identity.index = static_cast<uint64_t>(st.st_ino);
    return true;
}

bool PosixFileSystem::MakeRecordDirectory(const std::string& path) {
    const std::optional<std::string> host = ToHostPath(path);
    if (!host) return false;
    struct stat st {};
    if (stat(host->c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (!MakeHostDirectories(ParentDirectory(*host))) return false;
    if (mkdir(host->c_str(), 0755) == 0) {
        // The name cache is told only when this call made the folder itself.
        NoteNameAdded(*host);
        NoteDirectoryMade(*host);
        return true;
    }
    // Another process may have made the folder since the first stat, which counts as success. A
    // dangling link also gives EEXIST, but stat then fails and the result is false. errno is
    // tested first, before stat can change it.
    return errno == EEXIST && stat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixFileSystem::IsTrustedRecordFile(const std::string& path) {
    const std::optional<std::string> host = ToHostPath(path);
    struct stat st {};
    if (!host || lstat(host->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Someone else's file is refused whatever its mode, since its owner could rewrite it at will.
    if (st.st_uid != geteuid() && st.st_uid != 0) return false;
    // Mode 0644 passes; 0664 leaves the group's write bit and fails.
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool PosixFileSystem::ExpandVariables(const std::string& text, std::string& expanded) {
    return ExpandPercentVariables(text, [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        // A variable that is set but empty is still a value; only an unset one is reported as
        // missing.
        if (!value) return std::nullopt;
        return std::string(value);
    }, expanded);
}

}  // namespace setup::posix
