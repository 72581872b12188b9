/*
 * Compares two directory paths as text only; being pure virtual, the method runs only by a
 * qualified call.
 */
#include "platform/FileSystem.h"

#include <string_view>

#include "base/TextCase.h"

namespace setup {

namespace {

std::string_view WithoutTrailingSeparators(std::string_view path) {
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
    return path;
}

}  // namespace

bool IFileSystem::SameDirectory(const std::string& a, const std::string& b) {
    return EqualsNoCase(WithoutTrailingSeparators(a), WithoutTrailingSeparators(b));
}

}  // namespace setup
