#pragma once
// Measures the target drive of data: its cluster size (m_nClusterSize) and the free-space
// text of Setup32.dll (m_strFreeSpace), by the method of the running Windows family and
// version. root: the drive's root, as "C:/". True only when the free-space text was renewed.
#include <string>

namespace setup {

class CSetupData;

bool QueryDiskSpace(CSetupData& data, std::string root);

}  // namespace setup
