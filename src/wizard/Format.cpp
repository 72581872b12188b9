/*
 * Turns a kilobyte count into text, 1024 giving "1024 K", and reads such numbers back.
 */
#include "wizard/Format.h"

#include "base/LeadingDecimal.h"

namespace setup {

std::string FormatKilobytes(int64_t kilobytes) { return std::to_string(kilobytes) + " K"; }

int32_t LeadingKilobytes(const std::string& freeSpaceText) { return ParseLeadingDecimal(freeSpaceText); }

}  // namespace setup
