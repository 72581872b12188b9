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

// What the name of a temporary file tells (a name alone, no directory): the process that
// made it and the (kept part of the) name of the file it was to replace.
struct TemporaryNameParts {
    pid_t writer = 0;
    std::string_view destination;
};

// The parts of a name that TemporaryName gives; nothing for any other name.
std::optional<TemporaryNameParts> ParseTemporaryName(std::string_view name);

// The id of the process that made the temporary file of that name; nothing for any name
// TemporaryName does not give.
std::optional<pid_t> TemporaryNameWriter(std::string_view name);

// The part of a destination's name that the names of its temporary files keep.
std::string_view TemporaryNameKeptPart(std::string_view destinationName);

}  // namespace setup::posix
