/*
 * The magnitude is built in 64 bits and limited after each digit, so even a very long number
 * cannot overflow.
 */
#include "base/LeadingDecimal.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace setup {

int32_t ParseLeadingDecimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    int64_t value = 0;
    // The limit is one above kMax, the magnitude of the smallest value: "-9999999999" stops at
    // 2147483648 and gives -2147483648.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = std::min(value * 10 + (text[i] - '0'), kMax + 1);
    if (negative) return static_cast<int32_t>(-value);
    return static_cast<int32_t>(std::min(value, kMax));
}

}  // namespace setup
