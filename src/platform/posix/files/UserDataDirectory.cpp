/*
 * Chooses the directory from the environment, with the password database as the last source, and
 * strips trailing slashes; it neither creates the directory nor checks that it exists.
 */
#include "platform/posix/files/UserDataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace setup::posix {

std::string UserDataDirectory() {
    std::string dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        dir = xdg;
    } else {
        if (const char* home = std::getenv("HOME"); home && home[0]) {
            dir = home;
        } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
            dir = pw->pw_dir;
        }
        while (!dir.empty() && dir.back() == '/') dir.pop_back();
        // A home of "/" has been stripped to nothing by now, so this gives "/.local/share".
        dir += "/.local/share";
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace setup::posix
