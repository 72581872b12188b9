#pragma once
// Reading a whole file while no other opener may share it.
#include <cstdint>
#include <string>

#include "platform/FileSystem.h"

namespace setup::posix {

// Reads the regular file at the host path, at most limit bytes, under an exclusive advisory
// lock (flock) held while it reads; kCannotOpen when it cannot be opened or another process
// holds a lock on it.
ReadResult ReadLockedFile(const std::string& hostPath, uint64_t limit, std::string& bytes);

}  // namespace setup::posix
