#pragma once
// Copying one file between host paths the way the installer needs it.
#include <sys/stat.h>

#include <string>

namespace setup::posix {

// Copies the regular file source to destination, replacing it, and creates the
// destination's missing directories. A failure never leaves a partial file under the
// destination's name and keeps an old destination as it was: a new file is removed again,
// and an existing one is replaced only by renaming a complete copy (written beside it) over
// it. Like a plain copy it is not flushed to the disk file by file. The new file gets the source's permission bits and
// modification time.
// sourceStatus, when given, is the source's status just taken (saves asking again).
bool CopyHostFile(const std::string& source, const std::string& destination,
                  const struct stat* sourceStatus = nullptr);

}  // namespace setup::posix
