#pragma once
// Opening (and making) a directory of the target tree without following a symbolic link
// that someone else planted there.
#include <sys/types.h>

#include <string>

namespace setup::posix {

// Whether a symbolic link owned by the user uid may be followed: it belongs to the user
// running this program or to root, the rule Linux applies in shared, sticky folders.
bool LinkOwnerTrusted(uid_t uid);

// Opens the host directory path, which lies at or below the host directory base, as a
// path descriptor, going down from base one component at a time. base itself is taken as
// it is; a symbolic link below it is followed only when LinkOwnerTrusted says so (a link
// in its target is left to the system). With make, missing components are made on the
// way. -1 on failure: errno is EACCES for a link of someone else, else as the system
// gives it (ENOENT for a missing directory).
int OpenDirectoryBelow(const std::string& base, const std::string& path, bool make = false);

}  // namespace setup::posix
