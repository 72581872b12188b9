#include "wizard/TargetCheck.h"

#include "model/MediumLayout.h"
#include "platform/Platform.h"
#include "wizard/CopyProgressPage.h"

namespace setup {

namespace {

// The directory that holds path; empty at the root of a drive or share.
std::string Parent(std::string path) {
    const std::string root = TargetRoot(path);
    while (path.size() > root.size() && path.back() == '\\') path.pop_back();
    if (path.size() <= root.size()) return "";
    const size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos || slash + 1 < root.size()) return "";
    return slash + 1 == root.size() ? root : path.substr(0, slash);
}

// True when inner is outer or lies below it, however the two paths reach them.
bool Within(const std::string& inner, const std::string& outer) {
    for (std::string path = inner; !path.empty(); path = Parent(path))
        if (Sys().fs->SameDirectory(path, outer)) return true;
    return false;
}

}  // namespace

std::string TargetRoot(const std::string& target) {
    if (target.size() >= 3 && target[1] == ':' && (target[2] == '\\' || target[2] == '/'))
        return target.substr(0, 2) + "\\";
    if (target.starts_with("\\\\")) {
        const size_t server = target.find('\\', 2);
        if (server == std::string::npos || server == 2) return "";
        const size_t share = target.find('\\', server + 1);
        if (share == server + 1) return "";
        return share == std::string::npos ? target + "\\" : target.substr(0, share + 1);
    }
    return "";
}

bool TargetOverlapsMedium(const std::string& target, const std::string& sourceDir) {
    const std::string install = NormaliseInstallDir(target);
    const std::string medium = MediumDataDirectory(sourceDir);
    return Within(install, medium) || Within(medium, install);
}

}  // namespace setup
