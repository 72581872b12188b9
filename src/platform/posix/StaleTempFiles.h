#pragma once
// Removing the temporary files (TemporaryName.h) that a run of this program left behind
// when it was killed or the machine stopped while it was replacing a file.
#include <sys/types.h>

#include <ctime>
#include <string>

namespace setup::posix {

// Before this program first writes into the host directory dir in this run: removes the
// regular files there that carry a temporary name of this program and belong to the user
// running it, when the process named in the name no longer runs, or when the process
// that runs under that id started after the file was last changed (so it cannot be the
// one that wrote it). Anything else, and every file while that cannot be told, stays.
// Later calls for the same directory do nothing. dirFd, when not -1, is that directory,
// open (a path descriptor does).
void RemoveStaleTemporaryFiles(const std::string& dir, int dirFd = -1);

// Tells that this program has just made the directory dir: it holds nothing to remove.
void NoteFreshDirectory(const std::string& dir);

// Whether the temporary file last changed at changed (real time), named for the process
// pid, may be removed by the rule above.
bool WriterHasGone(pid_t pid, const timespec& changed);

}  // namespace setup::posix
