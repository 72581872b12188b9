#pragma once
// Small helpers the checks of a medium share.
#include <optional>
#include <string>

#include <vector>

#include "mediumcheck/MediumFinding.h"
#include "platform/FileSystem.h"

namespace setup {

// The bytes of a file, read through fs the way the finish page reads the readme; nothing
// when the file cannot be opened, or when a read fails part-way (then a finding names the
// file: what was read is not the file, and no check may judge it).
std::optional<std::string> ReadWholeFile(IFileSystem& fs, const std::string& sourceDir, const std::string& path,
                                         std::vector<MediumFinding>& findings);

// path relative to the medium's root (sourceDir ends in a backslash), for the findings.
std::string OnMedium(const std::string& sourceDir, const std::string& path);

// The number of the line (from 1) that holds the byte at offset.
size_t LineAt(const std::string& text, size_t offset);

}  // namespace setup
