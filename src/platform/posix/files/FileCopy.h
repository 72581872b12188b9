#pragma once
// Copying one file the way the installer's copy request needs it.
#include <string>

#include "base/Fingerprint.h"

namespace setup::posix {

// Copies the regular file at DOS path source to DOS path destination, replacing it (or the
// entry whose name equals it without regard to case), and creates the destination's
// missing directories. The copy is written beside the destination under a temporary name
// and renamed over it only when complete, so a failed or killed copy never leaves an
// incomplete file under the destination's name and keeps an old destination as it was; a
// failure removes the temporary file. The copy takes the name only when it holds the whole
// source as it was opened: as many bytes as the open source had, and the source's length and
// modification time unchanged at the end (as rsync checks); a source that was cut short,
// grown or rewritten meanwhile fails the copy. Like a plain copy it is not flushed to the disk file
// by file: a crash of the machine may still lose files copied shortly before. The new
// file gets the source's permission bits and modification time.
bool CopyDosFile(const std::string& source, const std::string& destination, Fingerprint* fingerprint = nullptr);

}  // namespace setup::posix
