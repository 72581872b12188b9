#pragma once
// A drive root and its cluster size through the VWIN32 extended free-space call
// (Windows 95 family).
#include <cstdint>
#include <string>

namespace setup {

class CDrivePath {
public:
    virtual ~CDrivePath() = default;
    // Accepts a root whose first character is an ASCII letter and whose second is ':'.
    bool SetRoot(const std::string& root);
    // Bytes per cluster of the root; 0 when no root was accepted.
    uint32_t GetClusterSize();

    std::string m_strRoot;
};

}  // namespace setup
