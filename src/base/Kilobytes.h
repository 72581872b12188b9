#pragma once
// A size in kilobytes as the program writes it everywhere: pages, log and plan.
#include <cstdint>
#include <string>

namespace setup {

// "%d K"
std::string FormatKilobytes(int64_t kilobytes);

}  // namespace setup
