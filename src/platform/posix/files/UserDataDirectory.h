#pragma once
#include <string>

namespace setup::posix {

// The user's data directory: $XDG_DATA_HOME when it is an absolute path, else
// ~/.local/share ($HOME, or the password database when HOME is unset).
std::string UserDataDirectory();

}  // namespace setup::posix
