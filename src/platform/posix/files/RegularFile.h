#pragma once
// Opening a file for reading only when it is a regular file.
#include <sys/stat.h>

#include <string>

namespace setup::posix {

// Opens the file at the host path (links followed) read-only when it is a regular file,
// and gives its status in status when asked. Anything else (a fifo, a device, a directory,
// a socket) is refused before it is opened, so that opening it can neither wait for a
// writer nor set a device going; errno is then EISDIR for a directory, ENXIO for the rest.
// Something else put in the file's place in the moment between that look and the open is
// opened without waiting, and refused. -1 on failure, with errno as the system gives it.
int OpenRegularFile(const std::string& hostPath, struct stat* status = nullptr);

}  // namespace setup::posix
