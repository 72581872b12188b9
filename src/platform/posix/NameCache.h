#pragma once
// Looking up a name in a host directory without regard to case, with the directory's
// names kept for the next look-up: copying many new files into one directory asks for a
// name that is not there once per file, and reading the whole directory each time would
// make that quadratic.
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

namespace setup::posix {

// The entry of host directory dir whose name equals the Windows-1252 name without regard
// to case; of several such entries the first in byte order. Entries whose names cannot be
// written in Windows-1252 never match. The names of a few directories are kept while the
// directories stay unchanged (same inode, times, size and link count).
// dirStatus, when given, is the directory's status just taken (saves asking again).
std::optional<std::string> FindNameNoCase(const std::string& dir, std::string_view name,
                                          const struct stat* dirStatus = nullptr);

// Tells the kept names that this program has just made the entry at hostPath, so that
// making it does not count as a change by someone else. (A name someone else adds to the
// same directory at that very moment goes unseen until the directory changes again.)
void NoteNameAdded(const std::string& hostPath);

}  // namespace setup::posix
