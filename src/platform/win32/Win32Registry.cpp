#include "platform/win32/Win32Registry.h"

#include <windows.h>

namespace setup::win32 {

long Win32Registry::CreateKey(const std::string& subKey, RegistryKey& key) {
    HKEY handle = nullptr;
    const LONG result = RegCreateKeyA(HKEY_LOCAL_MACHINE, subKey.c_str(), &handle);
    key = handle;
    return result;
}

long Win32Registry::SetValue(RegistryKey key, const std::string& name, uint32_t type, const unsigned char* data,
                             uint32_t size) {
    return RegSetValueExA(static_cast<HKEY>(key), name.c_str(), 0, type, data, size);
}

long Win32Registry::CloseKey(RegistryKey key) { return RegCloseKey(static_cast<HKEY>(key)); }

}  // namespace setup::win32
