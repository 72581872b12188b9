/*
 * Declares a profile reader without state of its own: each call names its ini file and brings the
 * buffer for the answer.
 */
#pragma once
// Setup.ini through the Windows profile functions.
#include "platform/Profile.h"

namespace setup::win32 {

class Win32ProfileReader : public IProfileReader {
public:
    uint32_t GetSectionNames(char* buffer, uint32_t size, const std::string& file) override;
    uint32_t GetString(const char* section, const char* key, const char* def, char* buffer, uint32_t size,
                       const std::string& file) override;
};

}  // namespace setup::win32
