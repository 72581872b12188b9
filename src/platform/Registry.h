#pragma once
// Writing keys and values below HKEY_LOCAL_MACHINE.
#include <cstdint>
#include <string>

namespace setup {

using RegistryKey = void*;

inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegDword = 4;

class IRegistry {
public:
    virtual ~IRegistry() = default;
    // Creates or opens subKey below HKEY_LOCAL_MACHINE, with any missing parents. 0 on success.
    virtual long CreateKey(const std::string& subKey, RegistryKey& key) = 0;
    // Stores one named value of the given type; size counts every byte of data. 0 on success.
    virtual long SetValue(RegistryKey key, const std::string& name, uint32_t type, const unsigned char* data,
                          uint32_t size) = 0;
    virtual long CloseKey(RegistryKey key) = 0;
};

}  // namespace setup
