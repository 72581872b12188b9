#pragma once
// Targets the copy cannot use although their path fits: one that overlaps the data on the
// medium, one on a drive or share that is not there, one where a file stands in the place
// of a folder, and one too long for the files the copy would put there.
#include <string>

namespace setup {

class CSetupData;

// Shown on the target-path page, and the reason a given target is refused.
inline constexpr const char* kTargetInMediumMessage =
    "Der gewählte Pfad liegt im Ordner Dorv des Mediums oder enthält ihn.\nBitte wählen Sie einen anderen Pfad.";

// True when the directory the copy would fill for target (target with "\Dorv", as the copy
// page makes it) is the medium's Dorv directory, lies inside it or holds it: the copy
// would then read what it writes.
bool TargetOverlapsMedium(const std::string& target, const std::string& sourceDir);

// Why the copy cannot fill the installation directory m_szTargetPath (ending in "\Dorv")
// with the selected stocks; empty when it can. The message names the target and the rule:
// every folder on the way is a folder, not a file, and the paths the copy writes fit the
// copy's path buffer: the database file's, and of each selected stock at least one file's
// (a stock none of whose files would fit could not be installed at all).
std::string TargetUnfitForCopy(const CSetupData& data);

}  // namespace setup
