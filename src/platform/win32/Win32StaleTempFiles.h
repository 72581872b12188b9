#pragma once
// Removing the temporary files (Win32TemporaryName.h) that a run of this program left behind
// when it was killed, or Windows stopped, while it was copying a file.
#include <string>

namespace setup::win32 {

// Before this program first writes a temporary file into folder in this run: removes the
// temporary files there that are proven dead. Such a file carries a temporary name of this
// program, is a plain file (no folder, no link), the process named in its name no longer runs
// (or started after the file was made, so it cannot be the one that made it), and no one
// holds it open: a writer holds its file open without sharing it until it is complete, so
// deleting a live writer's file fails. Anything else, and every file while that cannot be
// told, stays. Later calls for the same folder do nothing.
void RemoveStaleTemporaryFiles(const std::string& folder);

// Tells that this program has just made folder: it holds nothing to remove.
void NoteFreshFolder(const std::string& folder);

}  // namespace setup::win32
