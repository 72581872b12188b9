#pragma once
// Making host directories, with the kept names of the case-blind look-up told about them.
#include <string>

namespace setup::posix {

// Creates a directory and every missing parent; true when it exists afterwards.
bool MakeHostDirectories(const std::string& path);

}  // namespace setup::posix
