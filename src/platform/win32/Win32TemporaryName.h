#pragma once
// The names under which the Windows program writes a copy before it takes its destination's
// name: "~DS<process id>-<counter>.tmp" (both in lower-case hexadecimal, without leading
// zeros), short enough to fit beside any destination the copy request allows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace setup::win32 {

// The longest name TemporaryName gives.
inline constexpr size_t kMaxTemporaryNameLength = 3 + 8 + 1 + 8 + 4;

// A name for a temporary file of this process; attempt is added to the process's counter.
std::string TemporaryName(unsigned attempt = 0);

// The process that made the temporary file of that name (a name alone, no folder); nothing
// for any name TemporaryName does not give.
std::optional<uint32_t> TemporaryNameWriter(std::string_view name);

}  // namespace setup::win32
