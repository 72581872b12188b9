#pragma once
// Rules for DOS paths as text (backslashes, drive letters, shares): the one place where the
// program decides what a full path is, where a path's parent is and how two names compare.
// They look at the text only; whether two paths name the same folder is the file system's
// question (IFileSystem::SameDirectory).
#include <string>
#include <string_view>

#include "base/TextCase.h"

namespace setup {

// "C:\..." or "C:/..." (any drive letter), or "\\server\...".
bool IsFullPath(std::string_view path);

// Begins with a drive ("C:", with or without a separator after it) or a share ("\\"): a path
// meant in the DOS view rather than as a host path.
bool StartsWithDriveOrShare(std::string_view path);

// "X:", "X:\", "\\server\share" or "\\server\share\": the root of a drive or a share.
bool IsRootPath(const std::string& path);

// The path without backslashes at its end; a root keeps its own.
std::string WithoutTrailingBackslash(std::string path);

// The path with a backslash at its end, added when it has none; an empty path stays empty.
std::string WithTrailingBackslash(std::string path);

// folder and name with one backslash between them: none is added when folder ends in one
// (a root such as "C:\" or "\\server\share\"), and an empty folder gives name alone.
std::string JoinPath(std::string_view folder, std::string_view name);

// The root of a full path's drive or share, with its backslash ("C:\" of "C:\Dorv" or
// "C:/Dorv", "\\server\share\" of "\\server\share" and below); empty when the path
// has neither, or a share without a server or share name.
std::string RootOf(const std::string& path);

// A folder in its plain form: forward slashes as backslashes, a root with its backslash
// ("C:" is "C:\"), any other folder without backslashes at its end.
std::string PlainFolder(std::string path);

// A full path of a folder as the program records one: a drive's ("C:\...") or a share's
// ("\\..."), written with backslashes, without an empty part, "." or "..", and no ':' or '/'
// in a name.
bool IsPlainFolder(const std::string& path);

// Everything before the last backslash; empty when there is none.
std::string ParentOf(const std::string& path);

// The folder above path ("C:\Dorv" of "C:\Dorv\Glasora", "C:\" of "C:\Dorv"); empty for a
// root or a single name. A share's root comes without its backslash ("\\server\share").
std::string ParentFolder(const std::string& path);

// The folder above path as ParentFolder finds it, a root always with its backslash
// ("\\server\share\" of "\\server\share\Dorv"): the form the file system opens.
std::string ParentFolderOrRoot(const std::string& path);

// The part after the last backslash (the whole path when there is none).
std::string NameOf(const std::string& path);

// The rules below take '/' as a separator as well as '\', for the paths Windows itself
// accepts written either way.

// The path without backslashes or slashes at its end, down to three characters: "C:\"
// keeps its own, a share's root ("\\server\share\") loses it.
std::string WithoutTrailingSeparators(std::string path);

// The length of a path's root, the part that is never made: 3 for "C:\...", up to and with
// the separator after the share's name for "\\server\share\...", the whole length for
// "\\server\share"; 0 when the path has no root.
size_t RootLength(std::string_view path);

// The folder a file lies in: "C:\" of "C:\Dorv.txt", "." when the path has no separator.
std::string FolderOfFile(const std::string& path);

// The last name of a path, separators at its end left out, and a drive without a separator
// ("C:Dorv") left off.
std::string_view LastNameOf(std::string_view path);

// Whether path is folder or lies below it, compared as text without regard to case.
bool IsAtOrBelow(const std::string& path, const std::string& folder);

}  // namespace setup
