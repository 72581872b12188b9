#pragma once
// Texts the pages build from numbers.
#include <cstdint>
#include <string>

namespace setup {

// "%d K"
std::string FormatKilobytes(int64_t kilobytes);

// The decimal number at the start of a free-space text, in kilobytes: white space skipped,
// an optional sign, digits up to the first other character; 0 without digits. A number
// beyond 32 bits counts as the largest (or smallest) 32-bit value, never as a wrapped one.
int32_t LeadingKilobytes(const std::string& freeSpaceText);

}  // namespace setup
