#pragma once
// The files named on the command line (answer files) on Linux, by their Linux paths.
#include "platform/RequestedFiles.h"

namespace setup::posix {

class PosixRequestedFiles final : public IRequestedFiles {
public:
    State Read(const std::string& hostPath, size_t limit, std::string& bytes) override;
    // Writes a new file beside hostPath and renames it over it (a link there is replaced,
    // not followed), flushed to the disk first.
    bool Replace(const std::string& hostPath, const std::string& bytes) override;
};

}  // namespace setup::posix
