/*
 * Answers section-name and value lookups from the sections held in memory, copying each answer
 * into the caller's buffer and cutting it to fit. Both lookups ignore the file they are given.
 */
#include "support/FakeProfile.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace setup::testing {

uint32_t FakeProfile::GetSectionNames(char* buffer, uint32_t size, const std::string&) {
    ++sectionNameCalls;
    std::string block;
    for (const Section& s : sections) block += s.name + '\0';
    if (!readable || block.empty() || size < 2) {
        if (size > 0) buffer[0] = '\0';
        return 0;
    }
    // The extra byte is the second closing NUL: sections "A" and "BC" make a block of 5, so a
    // buffer of 6 holds it whole and 5 is returned.
    if (block.size() + 1 <= size) {
        std::memcpy(buffer, block.data(), block.size());
        buffer[block.size()] = '\0';
        return static_cast<uint32_t>(block.size());
    }
    // Too small: as many characters as fit, and the block still ends in two NULs.
    std::memcpy(buffer, block.data(), size - 2);
    // With a buffer of 5 the same block is cut to 3 characters plus these two NULs, and 3 is
    // returned.
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

uint32_t FakeProfile::GetString(const char* section, const char* key, const char* def, char* buffer, uint32_t size,
                                const std::string&) {
    std::string value = def ? def : "";
    for (const Section& s : sections) {
        if (strcasecmp(s.name.c_str(), section) != 0) continue;
        for (const auto& [k, v] : s.keys)
            if (strcasecmp(k.c_str(), key) == 0) {
                value = v;
                break;
            }
        // Only the first section of that name counts; if the key is missing there, def stands.
        break;
    }
    // Must come before size - 1, which would wrap round for 0.
    if (size == 0) return 0;
    const size_t n = std::min<size_t>(value.size(), size - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<uint32_t>(n);
}

}  // namespace setup::testing
