#pragma once
// The free-space text of Setup32.dll: the free kilobytes as a decimal number, then " K frei".
// Shared by the library and the built-in replacement of the Linux backend.
#include <cstdint>
#include <cstdio>

namespace setup {

// Largest number the text carries: its readers take it as a 32-bit signed count of
// kilobytes, and a drive of 2 TiB and more would not fit.
inline constexpr uint64_t kMaxFreeSpaceK = 2147483647;

// Writes the text for freeBytes into text (NUL-terminated) and returns its length. When it
// does not fit textSize, text is left empty and 0 is returned.
inline int FormatFreeSpaceText(uint64_t freeBytes, char* text, int textSize) {
    if (!text || textSize <= 0) return 0;
    uint64_t kilobytes = freeBytes / 1024;
    if (kilobytes > kMaxFreeSpaceK) kilobytes = kMaxFreeSpaceK;
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, "%lu K frei", static_cast<unsigned long>(kilobytes));
    if (length <= 0 || length >= textSize) {
        text[0] = '\0';
        return 0;
    }
    for (int i = 0; i <= length; ++i) text[i] = buffer[i];
    return length;
}

}  // namespace setup
