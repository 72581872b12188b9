#pragma once
// HKEY_LOCAL_MACHINE held in memory: key paths and value names compared without regard to
// case, missing parent keys made on creation, open handles counted.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace setup::test {

struct RegistryValue {
    uint32_t type = 0;
    std::vector<unsigned char> data;
};

class MemoryRegistry : public IRegistry {
public:
    long CreateKey(const std::string& subKey, RegistryKey& key) override;
    long SetValue(RegistryKey key, const std::string& name, uint32_t type, const unsigned char* data,
                  uint32_t size) override;
    long CloseKey(RegistryKey key) override;
    long ReadKeyValues(const std::string& subKey, std::vector<StoredValue>& values) override;
    long ListSubKeys(const std::string& subKey, std::vector<std::string>& names) override;
    long DeleteKey(const std::string& subKey) override;

    // Every CreateKey fails with access denied while set.
    bool failCreate = false;

    // Builders and queries for the tests.
    void Put(const std::string& keyPath, const std::string& name, uint32_t type, const std::vector<unsigned char>& data);
    bool HasKey(const std::string& keyPath) const;
    const RegistryValue* Value(const std::string& keyPath, const std::string& name) const;
    size_t ValueCount(const std::string& keyPath) const;
    size_t KeyCount() const { return m_keys.size(); }
    int OpenHandles() const { return static_cast<int>(m_handles.size()); }

private:
    static std::string Fold(const std::string& text);
    void MakeKey(const std::string& keyPath);

    // Folded key path -> folded value name -> value.
    std::map<std::string, std::map<std::string, RegistryValue>> m_keys;
    // Folded path -> path and value names as first written.
    std::map<std::string, std::string> m_keyNames;
    std::map<std::string, std::string> m_valueNames;  // folded key path + "\n" + folded name
    std::map<int, std::string> m_handles;  // handle number -> folded key path
    int m_nextHandle = 1;
};

}  // namespace setup::test
