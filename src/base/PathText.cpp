/*
 * These functions work on the characters of a path alone and share no state. IsRootPath carries
 * much of the rest: trimming, the plain form and the parent search ask it, so that a root is
 * neither cut short nor given a parent. Most of the earlier functions split at backslashes only,
 * so a folder written with slashes goes through PlainFolder first. From WithoutTrailingSeparators
 * on, both separators count.
 */
#include "base/PathText.h"

#include <algorithm>

namespace setup {

namespace {

// Setting bit 0x20 brings 'A' (0x41) to 'a' (0x61), and no byte other than a letter lands in the
// range.
bool IsLetter(char c) {
    const auto lower = static_cast<unsigned char>(c) | 0x20;
    return lower >= 'a' && lower <= 'z';
}

}  // namespace

bool IsFullPath(std::string_view path) {
    const bool drive = path.size() >= 3 && IsLetter(path[0]) && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    const bool share = path.size() >= 3 && path[0] == '\\' && path[1] == '\\' && path[2] != '\\';
    return drive || share;
}

bool StartsWithDriveOrShare(std::string_view path) {
    return (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') || path.starts_with("\\\\");
}

bool IsRootPath(const std::string& path) {
    // The drive letter itself is not checked here, unlike in IsFullPath.
    if (path.size() >= 2 && path[1] == ':') return path.size() == 2 || (path.size() == 3 && path[2] == '\\');
    if (!path.starts_with("\\\\")) return false;
    const size_t server = path.find('\\', 2);
    // A server name alone counts as a root too, so nothing above it is looked for.
    if (server == std::string::npos) return true;
    const size_t share = path.find('\\', server + 1);
    return share == std::string::npos || share + 1 == path.size();
}

// The root test is repeated after each cut: "\\server\share\\" loses one backslash, is then a root
// and stops. The size limit keeps "C:\" whole.
std::string WithoutTrailingBackslash(std::string path) {
    while (path.size() > 3 && path.back() == '\\' && !IsRootPath(path)) path.pop_back();
    return path;
}

std::string WithTrailingBackslash(std::string path) {
    if (!path.empty() && path.back() != '\\') path.push_back('\\');
    return path;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string joined(folder);
    if (!joined.empty() && joined.back() != '\\') joined.push_back('\\');
    joined.append(name);
    return joined;
}

std::string RootOf(const std::string& path) {
    if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) return path.substr(0, 2) + "\\";
    if (!path.starts_with("\\\\")) return std::string();
    const size_t server = path.find('\\', 2);
    if (server == std::string::npos || server == 2) return std::string();
    const size_t share = path.find('\\', server + 1);
    if (share == server + 1) return std::string();
    return share == std::string::npos ? path + "\\" : path.substr(0, share + 1);
}

std::string PlainFolder(std::string path) {
    // Slashes are turned first because IsRootPath knows a share only by its backslashes:
    // "//server/share" becomes "\\server\share\".
    for (char& c : path)
        if (c == '/') c = '\\';
    return IsRootPath(path) ? WithTrailingBackslash(std::move(path)) : WithoutTrailingBackslash(std::move(path));
}

bool IsPlainFolder(const std::string& path) {
    const bool drive = path.size() >= 3 && path[1] == ':' && path[2] == '\\';
    if (!drive && !path.starts_with("\\\\")) return false;
    size_t start = drive ? 3 : 2;
    // The bound includes the size, so a backslash at the end yields an empty last part and
    // "C:\Dorv\" is refused.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('\\', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || part.find_first_of("/:") != std::string::npos) return false;
        start = end + 1;
    }
    return true;
}

std::string ParentFolder(const std::string& path) {
    const std::string folder = WithoutTrailingBackslash(path);
    if (IsRootPath(folder)) return std::string();
    const size_t separator = folder.find_last_of('\\');
    if (separator == std::string::npos) return std::string();
    std::string parent = folder.substr(0, separator);
    // The cut leaves "C:" of "C:\Dorv", which would mean the current folder of that drive; the
    // backslash makes it the root.
    if (parent.size() == 2 && parent[1] == ':') parent += '\\';
    return parent;
}

std::string ParentFolderOrRoot(const std::string& path) {
    std::string parent = ParentFolder(path);
    return IsRootPath(parent) ? WithTrailingBackslash(std::move(parent)) : parent;
}

// Cuts the text with no regard to roots or a backslash at the end: "C:\Dorv" gives "C:", and
// "C:\Dorv\" gives "C:\Dorv". ParentFolder handles both.
std::string ParentOf(const std::string& path) {
    const size_t separator = path.find_last_of('\\');
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

// Without a backslash, npos + 1 wraps to 0 and the whole path is returned.
std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

bool IsAtOrBelow(const std::string& path, const std::string& folder) {
    const std::string p = Folded(WithoutTrailingBackslash(path));
    const std::string f = Folded(WithoutTrailingBackslash(folder));
    // The separator test keeps "C:\Dorvan" from counting as below "C:\Dorv". A root such as "C:\"
    // already ends in its backslash, so there the next character may be anything.
    return p == f || (p.size() > f.size() && p.starts_with(f) && (f.back() == '\\' || p[f.size()] == '\\'));
}

std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

size_t RootLength(std::string_view path) {
    if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) return 3;
    if (!path.starts_with("\\\\")) return 0;
    // The first separator ends the server's name, the second the share's: "\\server\share\Dorv"
    // has its second at index 14 and gives 15.
    size_t separators = 0;
    for (size_t i = 2; i < path.size(); ++i)
        if ((path[i] == '\\' || path[i] == '/') && ++separators == 2) return i + 1;
    return path.size();
}

std::string FolderOfFile(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    if (separator == std::string::npos) return ".";
    // Keeps the separator as it was written: "C:/Dorv.txt" gives "C:/", not "C:".
    if (separator == 2 && path[1] == ':') return path.substr(0, 3);
    return path.substr(0, separator);
}

// The result is a view into the caller's text and lives no longer than that. "C:\" is first cut to
// "C:", then loses the drive and ends empty.
std::string_view LastNameOf(std::string_view path) {
    while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
    const size_t separator = path.find_last_of("\\/");
    std::string_view last = separator == std::string_view::npos ? path : path.substr(separator + 1);
    if (separator == std::string_view::npos && last.size() >= 2 && last[1] == ':') last.remove_prefix(2);
    return last;
}

}  // namespace setup
