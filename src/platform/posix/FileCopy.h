#pragma once
// Copying one file between host paths the way the installer needs it.
#include <string>

namespace setup::posix {

// Copies the regular file source to destination, replacing it, and creates the
// destination's missing directories. The copy is written beside the destination and
// renamed over it only when complete, so a failure never leaves a partial file under the
// destination's name and keeps an old destination as it was. Like a plain copy it is not
// flushed to the disk file by file. The new file gets the source's permission bits and
// modification time.
bool CopyHostFile(const std::string& source, const std::string& destination);

}  // namespace setup::posix
