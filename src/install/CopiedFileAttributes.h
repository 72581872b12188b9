#pragma once
// What a stock's file needs after its copy: it must end with no attributes, so that a
// read-only file from a CD becomes writable. The copy gives the new file the source's
// attributes, so a file whose source had none to reset (the size scan saw them) needs no
// further call; a source with one, a source the scan did not see, and a copy that failed
// (what is there may be an earlier file that refused to be replaced) lead to a reset.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/FileSystem.h"

namespace setup {

enum class AttributeWork {
    kNone,         // the copied file has nothing to reset
    kReset,        // reset the copied file's attributes
    kResetIfThere, // reset them if a file is there after the failed copy
};

// copied: the copy succeeded. source: the source's attributes as the scan saw them; none when
// not known.
AttributeWork AttributeWorkAfterCopy(bool copied, std::optional<uint32_t> source);

// Does to the destination to what AttributeWorkAfterCopy asks. A reset that fails leaves the
// file as it is and is not reported: the data are in place and only their attributes differ.
void FinishCopiedFile(IFileSystem& fs, const std::string& to, bool copied, std::optional<uint32_t> source);

}  // namespace setup
