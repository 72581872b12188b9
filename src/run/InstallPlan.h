#pragma once
// The plan of a dry run: what an installation would do, as lines for the log.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace setup {

class CDataset;
class CSetupData;

// What a stock installed over its own earlier installation needs, after its size and file
// count ("; als neue Ausgabe ... benötigt N K"); empty for a first installation.
std::string NewEditionNote(const CDataset& dataset);

// The target (already made to end in the Dorv directory, or the medium's directory when
// registering in place), every selected stock with its size in K and its file count (and,
// for a new edition, what its copy needs), the K needed and free when the space was
// compared, and the registry values that would be written, each line beginning with "Plan: ".
std::vector<std::string> InstallPlan(const CSetupData& data, bool inPlace, std::optional<int64_t> requiredK,
                                     std::optional<int32_t> freeK);

}  // namespace setup
