/*
 * Puts a text or a 32-bit number into its stored byte form, hands it to the registry under the
 * matching type, and returns that call's result unchanged.
 */
#include "platform/RegistryValues.h"

namespace setup {

long SetStringValue(IRegistry& registry, RegistryKey key, const char* name, const std::string& text) {
    // The stored length counts the terminating NUL.
    return registry.SetValue(key, name, kRegSz, reinterpret_cast<const unsigned char*>(text.c_str()),
                             static_cast<uint32_t>(text.size() + 1));
}

long SetDwordValue(IRegistry& registry, RegistryKey key, const char* name, uint32_t value) {
    // Shifting instead of copying memory fixes the order: 0x12345678 becomes 78 56 34 12.
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value & 0xFF),
        static_cast<unsigned char>((value >> 8) & 0xFF),
        static_cast<unsigned char>((value >> 16) & 0xFF),
        static_cast<unsigned char>((value >> 24) & 0xFF),
    };
    return registry.SetValue(key, name, kRegDword, bytes, sizeof bytes);
}

}  // namespace setup
