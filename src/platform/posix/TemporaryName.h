#pragma once
// The hidden names under which this program writes files that are to replace others:
// ".<name>.<process id>.<counter>.<nanoseconds in hex>.tmp" beside the file <name>.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace setup::posix {

// A name for a temporary file beside destination (a path; only its last component is
// changed) that no other writer picks at the same time: the process id, a counter of this
// process and the clock. attempt is added to the counter. At most 160 bytes of the
// destination's name are kept, so the name stays within NAME_MAX.
std::string TemporaryName(const std::string& destination, unsigned attempt = 0);

// The id of the process that made the temporary file of that name (a name alone, no
// directory); nothing for any name TemporaryName does not give.
std::optional<pid_t> TemporaryNameWriter(std::string_view name);

}  // namespace setup::posix
