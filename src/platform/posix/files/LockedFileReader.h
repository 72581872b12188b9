#pragma once
// Reading a file byte by byte while no other opener may share it.
#include <memory>
#include <string>

#include "platform/FileSystem.h"

namespace setup::posix {

// Opens the regular file at the host path read-only under an exclusive advisory lock
// (flock); null when it cannot be opened or another process holds a lock on it. The lock
// lasts as long as the reader.
std::unique_ptr<IFileReader> OpenLockedReader(const std::string& hostPath);

}  // namespace setup::posix
