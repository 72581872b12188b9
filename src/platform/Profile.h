#pragma once
// Reading an initialisation file, with the contracts of the Windows profile functions.
#include <cstdint>
#include <string>

namespace setup {

class IProfileReader {
public:
    virtual ~IProfileReader() = default;
    // The section names, each followed by a NUL, and one more NUL after the last. Returns
    // the characters placed, not counting the final NUL; size - 2 when the block was too small;
    // 0 when the file is missing, unreadable or has no section.
    virtual uint32_t GetSectionNames(char* buffer, uint32_t size, const std::string& file) = 0;
    // The value of key in section, or def (null counts as empty) when either is missing.
    // Cut so that text and NUL fit size. Returns the characters placed.
    virtual uint32_t GetString(const char* section, const char* key, const char* def, char* buffer, uint32_t size,
                               const std::string& file) = 0;
};

}  // namespace setup
