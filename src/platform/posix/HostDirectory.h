#pragma once
// Small helpers on host directory paths.
#include <string>

namespace setup::posix {

// The directory part of a host path ("." for a bare name, "/" for a name in the root).
std::string ParentDirectory(const std::string& path);

// Creates a directory and every missing parent; true when it exists afterwards.
bool MakeHostDirectories(const std::string& path);

}  // namespace setup::posix
