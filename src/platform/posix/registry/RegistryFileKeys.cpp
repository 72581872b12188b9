// Reading and deleting keys of the registry file (see RegistryFile.h).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/TextCase.h"
#include "platform/posix/files/LockFile.h"
#include "platform/posix/registry/RegFileKeys.h"
#include "platform/posix/registry/RegistryFile.h"
#include "platform/posix/files/TempFile.h"

namespace setup::posix {
namespace {

constexpr const char* kRoot = "HKEY_LOCAL_MACHINE\\";

std::string FullKey(std::string subKey) {
    while (!subKey.empty() && subKey.back() == '\\') subKey.pop_back();
    return kRoot + subKey;
}

// A link to the registry file is followed, as the writing follows it.
std::string LinkTarget(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string target(resolved);
    free(resolved);
    return target;
}

std::string Upper(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) c = UpperCase(c);
    return upper;
}

}  // namespace

long RegistryFile::ReadKeys(std::map<std::string, RegKeyContents>& keys) {
    std::string text;
    mode_t mode = 0;
    bool existed = false;
    const std::string target = LinkTarget(m_path);
    if (const long result = ReadRegistryText(target, text, mode, existed)) return result;
    keys = existed ? ReadRegKeys(text) : std::map<std::string, RegKeyContents>{};
    return kRegOk;
}

long RegistryFile::ReadKeyValues(const std::string& subKey, std::vector<StoredValue>& values) {
    values.clear();
    std::map<std::string, RegKeyContents> keys;
    if (const long result = ReadKeys(keys)) return result;
    const auto found = keys.find(Upper(FullKey(subKey)));
    if (found == keys.end()) return kRegNotFound;
    for (const auto& [name, value] : found->second.values) values.push_back(value);
    return kRegOk;
}

long RegistryFile::ListSubKeys(const std::string& subKey, std::vector<std::string>& names) {
    names.clear();
    std::map<std::string, RegKeyContents> keys;
    if (const long result = ReadKeys(keys)) return result;
    const std::string parent = Upper(FullKey(subKey));
    if (!keys.count(parent)) return kRegNotFound;
    const std::string prefix = parent + "\\";
    for (auto it = keys.lower_bound(prefix); it != keys.end() && it->first.starts_with(prefix); ++it) {
        const std::string rest = it->second.name.substr(prefix.size());
        if (rest.find('\\') == std::string::npos) names.push_back(rest);
    }
    return kRegOk;
}

long RegistryFile::DeleteKey(const std::string& subKey) {
    const std::string target = LinkTarget(m_path);
    if (struct stat st {}; stat(target.c_str(), &st) != 0) return errno == ENOENT ? kRegNotFound : Failed(kRegCannotRead);
    LockFile lock(target + ".lock");
    if (!lock.Held()) return Failed(kRegCannotWrite);

    std::string text;
    mode_t mode = 0666;
    bool existed = false;
    if (const long result = ReadRegistryText(target, text, mode, existed)) return result;
    if (!existed) return kRegNotFound;
    const std::string fullKey = FullKey(subKey);
    const std::map<std::string, RegKeyContents> keys = ReadRegKeys(text);
    const std::string upper = Upper(fullKey);
    if (!keys.count(upper)) return kRegNotFound;
    const auto below = keys.lower_bound(upper + "\\");
    if (below != keys.end() && below->first.starts_with(upper + "\\")) return Failed(kRegAccessDenied);
    const std::optional<std::string> changed = RemoveRegKeySections(text, fullKey);
    // A key that exists only as the parent of keys deleted since has no section to take out.
    if (!changed) return kRegOk;

    TempFile out;
    if (!out.Create(target, 0666) || fchmod(out.Fd(), mode) != 0 ||
        !WriteAll(out.Fd(), changed->data(), changed->size()) || !out.Commit(TempFile::Durability::kFlushed))
        return Failed(kRegCannotWrite);
    return kRegOk;
}

}  // namespace setup::posix
