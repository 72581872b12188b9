#pragma once
// Rules for DOS paths as text (backslashes, drive letters, shares): the one place where the
// program decides what a full path is, where a path's parent is and how two names compare.
// They look at the text only; whether two paths name the same folder is the file system's
// question (IFileSystem::SameDirectory).
#include <string>
#include <string_view>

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

// Everything before the last backslash; empty when there is none.
std::string ParentOf(const std::string& path);

// The folder above path ("C:\Dorv" of "C:\Dorv\Glasora", "C:\" of "C:\Dorv"); empty for a
// root or a single name.
std::string ParentFolder(const std::string& path);

// The part after the last backslash (the whole path when there is none).
std::string NameOf(const std::string& path);

// The text in upper case, letter by letter as Windows compares names (TextCase.h).
std::string Folded(std::string_view text);

// Whether path is folder or lies below it, compared as text without regard to case.
bool IsAtOrBelow(const std::string& path, const std::string& folder);

}  // namespace setup
