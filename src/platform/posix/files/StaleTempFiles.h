#pragma once
// Removing the temporary files (TemporaryName.h) that a run of this program left behind
// when it was killed or the machine stopped while it was replacing a file.
#include <sys/types.h>

#include <ctime>
#include <string>
#include <string_view>

namespace setup::posix {

// Before this program first writes into the host directory dir in this run: removes the
// temporary files there that are proven dead. Such a file carries a temporary name of this
// program (of a file named onlyFor, when that is given: the one file this program writes
// there), is a regular file of the user running it with no second name, no one holds a
// lock on it (every writer holds one while its file lives, also from another host where
// the file system shows locks to other hosts), and the process named in the name no
// longer runs here, or started after the file was last changed (so it cannot be the one
// that wrote it). Anything else, and every file while that cannot be told, stays.
// Later calls for the same directory do nothing. dirFd, when not -1, is that directory,
// open (a path descriptor does).
void RemoveStaleTemporaryFiles(const std::string& dir, int dirFd = -1, std::string_view onlyFor = {});

// Tells that this program has just made the directory dir: it holds nothing to remove.
void NoteFreshDirectory(const std::string& dir);

// Whether the temporary file last changed at changed (real time), named for the process
// pid, may be removed by the rule above.
bool WriterHasGone(pid_t pid, const timespec& changed);

}  // namespace setup::posix
