#pragma once
// Enumerating one host directory for a DOS search pattern.
#include <memory>
#include <string>

#include "platform/FileSystem.h"

namespace setup::posix {

// Whether name matches the DOS wildcard mask ('*' any run, '?' one character), without
// regard to case. "*" and "*.*" match every name; a mask ending in ".*" also matches the
// name without that ending ("a.*" matches "a").
bool MatchesMask(const std::string& mask, const std::string& name);

// Starts a search on a pattern "directory\mask" (either separator). Null when the
// directory does not exist or cannot be read. The entries stream from the directory as it
// lists them, "." and ".." included (supplied at the end if the file system does not list
// them); a search holds no more memory however many entries there are.
std::unique_ptr<IDirectorySearch> StartSearch(const std::string& pattern);

}  // namespace setup::posix
