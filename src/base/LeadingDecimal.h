#pragma once
#include <cstdint>
#include <string_view>

namespace setup {

// The decimal number at the start of text: leading white space skipped, an optional sign,
// then digits up to the first other character; 0 without digits. A number beyond 32 bits
// gives the largest (or smallest) 32-bit value instead of a wrapped one.
int32_t ParseLeadingDecimal(std::string_view text);

}  // namespace setup
