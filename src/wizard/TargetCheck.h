#pragma once
// Targets the copy cannot use although their path fits: one that overlaps the data on the
// medium, and one on a drive or share that is not there.
#include <string>

namespace setup {

// Shown on the target-path page, and the reason a given target is refused.
inline constexpr const char* kTargetInMediumMessage =
    "Der gewählte Pfad liegt im Ordner Dorv des Mediums oder enthält ihn.\nBitte wählen Sie einen anderen Pfad.";

// True when the directory the copy would fill for target (target with "\Dorv", as the copy
// page makes it) is the medium's Dorv directory, lies inside it or holds it: the copy
// would then read what it writes.
bool TargetOverlapsMedium(const std::string& target, const std::string& sourceDir);

// The root of target's drive or share ("C:\", "\\server\share\"); empty when the path has
// neither.
std::string TargetRoot(const std::string& target);

}  // namespace setup
