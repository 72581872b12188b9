#pragma once
// The readme the finish page shows: present, in Windows-1252, with CR LF line ends, and
// with lines that fit its text box.
#include <string>
#include <vector>

#include "mediumcheck/MediumFinding.h"
#include "platform/FileSystem.h"

namespace setup {

// Characters of average width that the finish page's text box shows on one line without
// scrolling: its width in dialog units less the vertical scroll bar and the frame (about
// 17 units), four units a character.
int ReadmeColumns();

void CheckReadme(IFileSystem& fs, const std::string& sourceDir, std::vector<MediumFinding>& findings);

}  // namespace setup
