/*
 * Works on keys below HKEY_LOCAL_MACHINE and returns Windows error codes, ERROR_SUCCESS when all
 * went well. Reading values and listing subkeys open the key for the length of the call and walk
 * it by index until Windows reports no more items.
 */
#include "platform/win32/Win32Registry.h"

#include <windows.h>

namespace setup::win32 {
namespace {

// The planning programs are 32-bit and read the registry's 32-bit view; a 64-bit build
// asks for that view explicitly, a 32-bit program lands there by itself.
#ifdef _WIN64
constexpr REGSAM kView = KEY_WOW64_32KEY;
#else
constexpr REGSAM kView = 0;
#endif

// Closes the key on every way out of the methods that walk it. Key() may be used only when
// Result() is ERROR_SUCCESS.
class OpenedKey {
public:
    OpenedKey(const std::string& subKey, REGSAM access)
        : m_result(RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, access | kView, &m_key)) {}
    ~OpenedKey() {
        if (m_result == ERROR_SUCCESS) RegCloseKey(m_key);
    }
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;
    LONG Result() const { return m_result; }
    HKEY Key() const { return m_key; }

private:
    // Must stay declared before m_result: members are initialised in this order, and opening the
    // key, which initialises m_result, writes the handle here. The other way round, nullptr would
    // overwrite it.
    HKEY m_key = nullptr;
    LONG m_result;
};

}  // namespace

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

// Asks twice for each index, first for the size of the data, then for the data itself. After an
// error, values holds what was read until then.
long Win32Registry::ReadKeyValues(const std::string& subKey, std::vector<StoredValue>& values) {
    values.clear();
    const OpenedKey key(subKey, KEY_QUERY_VALUE);
    if (key.Result() != ERROR_SUCCESS) return key.Result();
    for (DWORD index = 0;; ++index) {
        // Room for the longest value name Windows allows, 16,383 characters, and its closing null.
        char name[16384];
        DWORD nameLength = sizeof name;
        DWORD type = 0;
        DWORD size = 0;
        LONG result = RegEnumValueA(key.Key(), index, name, &nameLength, nullptr, &type, nullptr, &size);
        if (result == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
        if (result != ERROR_SUCCESS) return result;
        std::string data(size, '\0');
        // The first call left the name's length here, without its null: 4 for "Pfad", where the
        // second call needs room for 5.
        nameLength = sizeof name;
        result = RegEnumValueA(key.Key(), index, name, &nameLength, nullptr, &type,
                               reinterpret_cast<BYTE*>(data.data()), &size);
        if (result != ERROR_SUCCESS) return result;
        // Cut to what the second call delivered, in case the value shrank in between.
        data.resize(size);
        values.push_back(StoredValue{std::string(name, nameLength), type, data});
    }
}

long Win32Registry::ListSubKeys(const std::string& subKey, std::vector<std::string>& names) {
    names.clear();
    const OpenedKey key(subKey, KEY_ENUMERATE_SUB_KEYS);
    if (key.Result() != ERROR_SUCCESS) return key.Result();
    for (DWORD index = 0;; ++index) {
        // A key's name has at most 255 characters, plus the null.
        char name[256];
        DWORD nameLength = sizeof name;
        const LONG result = RegEnumKeyExA(key.Key(), index, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
        if (result != ERROR_SUCCESS) return result;
        names.emplace_back(name, nameLength);
    }
}

// On NT-based Windows a key that still has subkeys is not deleted, so those have to go first.
long Win32Registry::DeleteKey(const std::string& subKey) {
#ifdef _WIN64
    return RegDeleteKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), kView, 0);
#else
    return RegDeleteKeyA(HKEY_LOCAL_MACHINE, subKey.c_str());
#endif
}

}  // namespace setup::win32
