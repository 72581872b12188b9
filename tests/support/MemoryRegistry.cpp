/*
 * Emulates the registry's key and value calls with sorted maps indexed by upper-cased paths, while
 * parallel maps keep the spelling first used. CreateKey and Put go through MakeKey, which keeps
 * the key map and the spelling map in step; the listing relies on that. A handle is just a number
 * standing for a folded path, so SetValue and CloseKey look it up first. Results are Windows error
 * codes, with 0 for success.
 */
#include "support/MemoryRegistry.h"

#include <cctype>

namespace setup::test {

// Folds byte by byte, so the length never changes and offsets found in a folded path also fit the
// original spelling. The cast to unsigned char is needed because toupper is undefined for negative
// values.
std::string MemoryRegistry::Fold(const std::string& text) {
    std::string folded = text;
    for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return folded;
}

void MemoryRegistry::MakeKey(const std::string& keyPath) {
    const std::string folded = Fold(keyPath);
    // For "Software\App\Sub" this makes SOFTWARE, then SOFTWARE\APP; the full path follows after
    // the loop. Existing keys keep their values and their first spelling.
    for (size_t at = folded.find('\\'); at != std::string::npos; at = folded.find('\\', at + 1)) {
        if (at == 0) continue;
        m_keys[folded.substr(0, at)];
        m_keyNames.try_emplace(folded.substr(0, at), keyPath.substr(0, at));
    }
    m_keys[folded];
    m_keyNames.try_emplace(folded, keyPath);
}

long MemoryRegistry::CreateKey(const std::string& subKey, RegistryKey& key) {
    if (subKey.empty() || subKey.front() == '\\') return 87;  // ERROR_INVALID_PARAMETER
    if (failCreate) return kRegAccessDenied;
    std::string path = subKey;
    while (!path.empty() && path.back() == '\\') path.pop_back();
    MakeKey(path);
    // Numbers start at 1 and are not reused, so a closed handle stays invalid.
    const int handle = m_nextHandle++;
    m_handles[handle] = Fold(path);
    key = reinterpret_cast<RegistryKey>(static_cast<intptr_t>(handle));
    return 0;
}

long MemoryRegistry::SetValue(RegistryKey key, const std::string& name, uint32_t type, const unsigned char* data,
                              uint32_t size) {
    auto handle = m_handles.find(static_cast<int>(reinterpret_cast<intptr_t>(key)));
    if (handle == m_handles.end()) return 6;  // ERROR_INVALID_HANDLE
    RegistryValue& value = m_keys[handle->second][Fold(name)];
    m_valueNames.try_emplace(handle->second + "\n" + Fold(name), name);
    value.type = type;
    value.data.assign(data, data + size);
    return 0;
}

long MemoryRegistry::CloseKey(RegistryKey key) {
    return m_handles.erase(static_cast<int>(reinterpret_cast<intptr_t>(key))) ? 0 : 6;
}

void MemoryRegistry::Put(const std::string& keyPath, const std::string& name, uint32_t type,
                         const std::vector<unsigned char>& data) {
    MakeKey(keyPath);
    m_keys[Fold(keyPath)][Fold(name)] = RegistryValue{type, data};
    m_valueNames.try_emplace(Fold(keyPath) + "\n" + Fold(name), name);
}

long MemoryRegistry::ReadKeyValues(const std::string& subKey, std::vector<StoredValue>& values) {
    values.clear();
    const auto key = m_keys.find(Fold(subKey));
    if (key == m_keys.end()) return kRegNotFound;
    // The at() below throws if a value has no recorded spelling, so whatever stores a value must
    // also record its name.
    for (const auto& [folded, value] : key->second)
        values.push_back(StoredValue{m_valueNames.at(key->first + "\n" + folded), value.type,
                                     std::string(value.data.begin(), value.data.end())});
    return 0;
}

long MemoryRegistry::ListSubKeys(const std::string& subKey, std::vector<std::string>& names) {
    names.clear();
    const std::string parent = Fold(subKey);
    if (!m_keys.count(parent)) return kRegNotFound;
    // Takes direct children only: under SOFTWARE, "SOFTWARE\App" yields "App", while
    // "SOFTWARE\App\Sub" has a further backslash and is skipped.
    for (const auto& [folded, name] : m_keyNames)
        if (folded.size() > parent.size() + 1 && folded.starts_with(parent + "\\") &&
            folded.find('\\', parent.size() + 1) == std::string::npos)
            names.push_back(name.substr(parent.size() + 1));
    return 0;
}

long MemoryRegistry::DeleteKey(const std::string& subKey) {
    const std::string folded = Fold(subKey);
    if (!m_keys.count(folded)) return kRegNotFound;
    // Searching from the path plus a backslash matters, since a sibling such as APP2 sorts between
    // APP and APP\SUB. A key with subkeys is refused, as in Windows.
    const auto below = m_keys.lower_bound(folded + "\\");
    if (below != m_keys.end() && below->first.starts_with(folded + "\\")) return kRegAccessDenied;
    m_keys.erase(folded);
    m_keyNames.erase(folded);
    return 0;
}

bool MemoryRegistry::HasKey(const std::string& keyPath) const { return m_keys.count(Fold(keyPath)) != 0; }

// The pointer refers to the stored value itself, so later writes show through it, and deleting the
// key invalidates it.
const RegistryValue* MemoryRegistry::Value(const std::string& keyPath, const std::string& name) const {
    auto key = m_keys.find(Fold(keyPath));
    if (key == m_keys.end()) return nullptr;
    auto value = key->second.find(Fold(name));
    return value == key->second.end() ? nullptr : &value->second;
}

size_t MemoryRegistry::ValueCount(const std::string& keyPath) const {
    auto key = m_keys.find(Fold(keyPath));
    return key == m_keys.end() ? 0 : key->second.size();
}

}  // namespace setup::test
