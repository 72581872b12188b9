#pragma once
// Values as the registry stores them: a string with its terminating NUL, a DWORD as four
// little-endian bytes, whatever the host's byte order.
#include <cstdint>
#include <string>

#include "platform/Registry.h"

namespace setup {

long SetStringValue(IRegistry& registry, RegistryKey key, const char* name, const std::string& text);
long SetDwordValue(IRegistry& registry, RegistryKey key, const char* name, uint32_t value);

}  // namespace setup
