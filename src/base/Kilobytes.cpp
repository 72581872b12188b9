/*
 * Writes the number without rounding or digit grouping: 2048 gives "2048 K".
 */
#include "base/Kilobytes.h"

namespace setup {

std::string FormatKilobytes(int64_t kilobytes) { return std::to_string(kilobytes) + " K"; }

}  // namespace setup
