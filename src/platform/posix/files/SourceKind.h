#pragma once
// What reading from a host folder costs: a network file system (NFS, SMB, FUSE), a disc, a
// rotating disk or one without seeks, from the file system's type and the block device's
// rotational flag in /sys.
#include <string>

#include "platform/SystemQueries.h"

namespace setup::posix {

SourceKind HostSourceKind(const std::string& hostPath);

}  // namespace setup::posix
