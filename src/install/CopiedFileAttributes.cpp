#include "install/CopiedFileAttributes.h"

namespace setup {

AttributeWork AttributeWorkAfterCopy(bool copied, std::optional<uint32_t> source) {
    if (!copied) return AttributeWork::kResetIfThere;
    if (source && (*source & kResettableAttributes) == 0) return AttributeWork::kNone;
    // The reset looks at the file itself first: no separate question whether it is there.
    return AttributeWork::kReset;
}

void FinishCopiedFile(IFileSystem& fs, const std::string& to, bool copied, std::optional<uint32_t> source) {
    switch (AttributeWorkAfterCopy(copied, source)) {
        case AttributeWork::kNone: break;
        case AttributeWork::kReset: fs.ResetAttributes(to); break;
        case AttributeWork::kResetIfThere:
            if (EntryStatus there; fs.QueryEntry(to, there) && there.kind != EntryKind::kMissing)
                fs.ResetAttributes(to);
            break;
    }
}

}  // namespace setup
