/*
 * Keeps no state: an open key lives in the handle that CreateKey gives the caller, who passes it
 * to SetValue and ends it with CloseKey. The other methods take the key's path instead.
 */
#pragma once
// Keys and values below HKEY_LOCAL_MACHINE through the Windows registry functions.
#include "platform/Registry.h"

namespace setup::win32 {

class Win32Registry : public IRegistry {
public:
    long CreateKey(const std::string& subKey, RegistryKey& key) override;
    long SetValue(RegistryKey key, const std::string& name, uint32_t type, const unsigned char* data,
                  uint32_t size) override;
    long CloseKey(RegistryKey key) override;
    long ReadKeyValues(const std::string& subKey, std::vector<StoredValue>& values) override;
    long ListSubKeys(const std::string& subKey, std::vector<std::string>& names) override;
    long DeleteKey(const std::string& subKey) override;
};

}  // namespace setup::win32
