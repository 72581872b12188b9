#pragma once
// The directory part of a host path.
#include <string>

namespace setup::posix {

// The directory part of a host path ("." for a bare name, "/" for a name in the root).
std::string ParentDirectory(const std::string& path);

}  // namespace setup::posix
