#pragma once
// Looking up a name in a host directory without regard to case, with the directory's
// names kept for the next look-up: copying many new files into one directory asks for a
// name that is not there once per file, and reading the whole directory each time would
// make that quadratic.
#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace setup::posix {

// The entry of host directory dir whose name equals the Windows-1252 name without regard
// to case; of several such entries the first in byte order. Entries whose names cannot be
// written in Windows-1252 never match. The names of a few directories are kept; this
// look-up uses them only while the directory is unchanged (same inode, times, size and
// link count), so it asks for the directory's status every time.
// dirStatus, when given, is the directory's status just taken (saves asking again).
std::optional<std::string> FindNameNoCase(const std::string& dir, std::string_view name,
                                          const struct stat* dirStatus = nullptr);

// The same look-up for a directory this program is writing into, without asking the file
// system every time: the kept names, with this program's own additions, are trusted for
// a short while after they were read (see SetWritingTrustPeriod) and read again after
// that. A case twin that someone else makes in that directory in the meantime is seen
// only then. Of several entries that differ only in case, the one named exactly as given
// is preferred. Nothing when the directory cannot be read.
std::optional<std::string> FindNameNoCaseWhileWriting(const std::string& dir, std::string_view name);

// Tells the kept names that this program has just made the entry at hostPath, without
// asking the file system: the look-ups while writing count it at once; the look-ups that
// check the directory's status read it again.
void NoteNameAdded(const std::string& hostPath);
// The same for the entry hostName in dir, made for the Windows-1252 name dosName.
void NoteNameAdded(const std::string& dir, std::string_view dosName, std::string_view hostName);

// Tells the kept names that this program has just made the directory at hostPath: it is
// empty, so its names are known without reading it.
void NoteDirectoryMade(const std::string& hostPath);

// How long kept names are trusted while writing: the period given (one second unless
// changed), and longer for a directory whose reading took more than a fiftieth of that,
// so that reading a huge directory again costs at most that share of the time. With a
// period of zero the names are read again for every look-up.
void SetWritingTrustPeriod(std::chrono::steady_clock::duration period);
std::chrono::steady_clock::duration WritingTrustPeriod();

}  // namespace setup::posix
