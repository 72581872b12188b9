#include "platform/win32/Win32Registry.h"

#include <windows.h>

namespace setup::win32 {

long Win32Registry::CreateKey(const std::string& subKey, RegistryKey& key) {
    HKEY handle = nullptr;
#ifdef _WIN64
    // The planning programs are 32-bit and read the registry's 32-bit view; a 64-bit build
    // must ask for that view explicitly to record the stocks where they look.
    const LONG result = RegCreateKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        KEY_WRITE | KEY_WOW64_32KEY, nullptr, &handle, nullptr);
#else
    // A 32-bit program lands in the 32-bit view by itself.
    const LONG result = RegCreateKeyA(HKEY_LOCAL_MACHINE, subKey.c_str(), &handle);
#endif
    key = handle;
    return result;
}

long Win32Registry::SetValue(RegistryKey key, const std::string& name, uint32_t type, const unsigned char* data,
                             uint32_t size) {
    return RegSetValueExA(static_cast<HKEY>(key), name.c_str(), 0, type, data, size);
}

long Win32Registry::CloseKey(RegistryKey key) { return RegCloseKey(static_cast<HKEY>(key)); }

}  // namespace setup::win32
