/*
 * Makes names for temporary files and reads the writing process back out of them. Both directions
 * must agree on the format: the parser accepts only the spelling the formatter produces, so a
 * change to one needs the same change in the other.
 */
#include "platform/win32/Win32TemporaryName.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

namespace setup::win32 {
namespace {

constexpr std::string_view kPrefix = "~DS";
constexpr std::string_view kSuffix = ".tmp";

// Takes one hexadecimal number of 1 to 8 digits without a leading zero off the front of text.
std::optional<uint32_t> TakeHex(std::string_view& text) {
    uint32_t value = 0;
    size_t digits = 0;
    // Reads up to a ninth digit, so that a longer number is refused below instead of being split
    // after eight. "0" passes, "01" does not.
    while (digits < text.size() && digits <= 8) {
        const char c = text[digits];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) break;
        value = value * 16 + static_cast<uint32_t>(digit);
        ++digits;
    }
    if (digits == 0 || digits > 8 || (digits > 1 && text[0] == '0')) return std::nullopt;
    text.remove_prefix(digits);
    return value;
}

}  // namespace

std::string TemporaryName(unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    char name[kMaxTemporaryNameLength + 1];
    std::snprintf(name, sizeof name, "~DS%lx-%x.tmp", static_cast<unsigned long>(GetCurrentProcessId()),
                  counter++ + attempt);
    return name;
}

std::optional<uint32_t> TemporaryNameWriter(std::string_view name) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
    name.remove_prefix(kPrefix.size());
    name.remove_suffix(kSuffix.size());
    const auto writer = TakeHex(name);
    if (!writer || name.empty() || name[0] != '-') return std::nullopt;
    name.remove_prefix(1);
    // The counter is checked for its form only: "~DS1a-3.tmp" gives 26, "~DS1a-3x.tmp" nothing.
    if (!TakeHex(name) || !name.empty()) return std::nullopt;
    return writer;
}

}  // namespace setup::win32
