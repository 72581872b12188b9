#include "platform/posix/registry/RegistryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "base/Cp1252.h"
#include "platform/posix/dospath/HostDirectory.h"
#include "platform/posix/dospath/HostPath.h"
#include "platform/posix/files/FileLock.h"
#include "platform/posix/files/StaleTempFiles.h"
#include "platform/posix/files/TempFile.h"
#include "platform/posix/files/UserDataDirectory.h"
#include "base/TextCase.h"

namespace setup::posix {
namespace {

constexpr const char* kRootName = "HKEY_LOCAL_MACHINE";

// The result for a failed call, by errno: missing rights and a full disk are told apart.
long FailureFromErrno(long otherwise) {
    switch (errno) {
        case EACCES:
        case EPERM:
        case EROFS: return kRegAccessDenied;
        case ENOSPC:
        case EDQUOT: return kRegDiskFull;
        default: return otherwise;
    }
}

// Reads the whole registry file; existed is false (and the result kRegOk) when there is
// none. Anything but a regular file is refused at once: the open does not wait for a
// writer of a FIFO or for a device.
long ReadWholeFile(const std::string& path, std::string& text, mode_t& mode, bool& existed) {
    existed = false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st {};
    if (fd < 0) {
        if (errno == ENOENT) return kRegOk;
        const int error = errno;
        // A socket cannot be opened at all.
        if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kRegNotAFile;
        errno = error;
        return FailureFromErrno(kRegCannotRead);
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const long result = S_ISREG(st.st_mode) ? kRegCannotRead : kRegNotAFile;
        close(fd);
        return result;
    }
    mode = st.st_mode & 07777;
    text.clear();
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            close(fd);
            return kRegCannotRead;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    existed = true;
    return kRegOk;
}

// A link to the registry file is followed, so the file it names is the one replaced.
std::string ResolvedTarget(const std::string& path) {
    std::unique_ptr<char, void (*)(void*)> resolved(realpath(path.c_str(), nullptr), std::free);
    return resolved ? std::string(resolved.get()) : path;
}

bool ValidSubKey(const std::string& subKey) {
    if (subKey.empty() || subKey.front() == '\\') return false;
    if (subKey.find("\\\\") != std::string::npos) return false;
    return subKey.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

}  // namespace

std::string DefaultRegistryPath() {
    if (const char* path = std::getenv("SETUP_REGISTRY_FILE"); path && path[0]) return path;
    return UserDataDirectory() + "/dorv-setup/registry.reg";
}

RegistryFile::RegistryFile() : m_path(DefaultRegistryPath()) {}

RegistryFile::RegistryFile(std::string path) : m_path(std::move(path)) {}

RegistryFile::~RegistryFile() {
    for (const auto& [handle, key] : m_keys) m_batch.push_back(key);
    if (!m_batch.empty()) Write(m_batch);
}

long RegistryFile::CreateKey(const std::string& subKey, RegistryKey& key) {
    key = nullptr;
    if (!ValidSubKey(subKey)) return kRegBadPathName;
    if (const long result = CheckFile()) return result;
    std::string trimmed = subKey;
    if (trimmed.back() == '\\') trimmed.pop_back();
    const uintptr_t handle = m_nextHandle++;
    m_keys[handle] = RegKeyValues{std::string(kRootName) + "\\" + trimmed, {}};
    key = reinterpret_cast<RegistryKey>(handle);
    return kRegOk;
}

long RegistryFile::SetValue(RegistryKey key, const std::string& name, uint32_t type, const unsigned char* data,
                            uint32_t size) {
    const auto found = m_keys.find(reinterpret_cast<uintptr_t>(key));
    if (found == m_keys.end()) return kRegInvalidHandle;
    if (size > 0 && !data) return kRegInvalidParameter;
    // A name ends at its first NUL, as it would as a C string; a line break cannot be stored.
    const std::string valueName = name.substr(0, name.find('\0'));
    if (valueName.find_first_of("\r\n") != std::string::npos) return kRegInvalidParameter;
    RegValue value{valueName, type, std::string(reinterpret_cast<const char*>(data), size)};
    auto& values = found->second.values;
    for (auto& existing : values) {
        if (EqualsNoCase(existing.name, valueName)) {
            existing = std::move(value);
            return kRegOk;
        }
    }
    values.push_back(std::move(value));
    return kRegOk;
}

long RegistryFile::CloseKey(RegistryKey key) {
    const auto found = m_keys.find(reinterpret_cast<uintptr_t>(key));
    if (found == m_keys.end()) return kRegInvalidHandle;
    if (m_batching) {
        m_batch.push_back(std::move(found->second));
        m_keys.erase(found);
        return kRegOk;
    }
    const long result = Write({found->second});
    m_keys.erase(found);
    return result;
}

void RegistryFile::BeginBatch() {
    m_batching = true;
    m_batchFileCheck.reset();
}

long RegistryFile::CommitBatch() {
    m_batching = false;
    m_batchFileCheck.reset();
    if (m_batch.empty()) return kRegOk;
    const long result = Write(m_batch);
    m_batch.clear();
    return result;
}

long RegistryFile::CheckFile() {
    if (m_batching && m_batchFileCheck) {
        if (*m_batchFileCheck) m_lastFailure = m_batchFileFailure;
        return *m_batchFileCheck;
    }
    std::string text;
    mode_t mode = 0;
    bool existed = false;
    const long result = ReadRegistryText(ResolvedTarget(m_path), text, mode, existed);
    if (m_batching) {
        m_batchFileCheck = result;
        m_batchFileFailure = m_lastFailure;
    }
    return result;
}

long RegistryFile::ReadRegistryText(const std::string& target, std::string& text, mode_t& mode, bool& existed) {
    if (const long result = ReadWholeFile(target, text, mode, existed)) return Failed(result);
    if (!existed) return kRegOk;
    if (const size_t badLine = RegFileBadLine(text)) return Failed(kRegBadFile, badLine);
    return kRegOk;
}

long RegistryFile::Write(const std::vector<RegKeyValues>& keys) {
    const std::string target = ResolvedTarget(m_path);
    // Nothing is made beside what is not a file, such as a device that a link leads to.
    if (struct stat st {}; stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Failed(kRegNotAFile);
    if (!MakeHostDirectories(ParentDirectory(target))) return Failed(FailureFromErrno(kRegCannotWrite));
    ReplacementLock lock(target + ".lock");
    if (!lock.Held()) return Failed(FailureFromErrno(kRegCannotWrite));
    // Only the temporary files of the registry file itself: the folder may be the user's.
    RemoveStaleTemporaryFiles(ParentDirectory(target), -1, target.substr(target.find_last_of('/') + 1));

    std::string text;
    mode_t mode = 0666;
    bool existed = false;
    if (const long result = ReadRegistryText(target, text, mode, existed)) return result;
    if (!existed) text = EmptyRegFile();
    const auto merged = MergeRegValues(text, keys);
    if (!merged) return Failed(kRegBadFile, RegFileBadLine(text));
    // Values that are already there as they would be written leave the file untouched.
    if (existed && *merged == text) return kRegOk;

    TempFile out;
    if (!out.Create(target, 0666)) return Failed(FailureFromErrno(kRegCannotWrite));
    if (existed && fchmod(out.Fd(), mode) != 0) return Failed(FailureFromErrno(kRegCannotWrite));
    if (!WriteAll(out.Fd(), merged->data(), merged->size()) || !out.Commit(TempFile::Durability::kFlushed))
        return Failed(FailureFromErrno(kRegCannotWrite));
    SyncParentDirectory(target);
    return kRegOk;
}

long RegistryFile::Failed(long result, size_t line) {
    m_lastFailure = RegistryFailureDetail{m_path, line};
    return result;
}

}  // namespace setup::posix
