#pragma once
// The DOS view of the Linux file system, as Wine offers it: drive letters map to host
// directories (Z: is "/", C: a configurable directory), backslashes separate, and a name
// that does not exist exactly is looked up without regard to case. DOS paths are
// Windows-1252; host paths are UTF-8.
#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup::posix {

// The host directory a drive letter maps to: SETUP_DRIVE_<LETTER> from the environment
// when set; Z: is "/"; C: defaults to a per-user directory. Nothing for an unmapped letter.
std::optional<std::string> DriveDirectory(char letter);

// A DOS path ("C:\Dorv\x", "C:/", "\\server\share\x" is not mapped) as a host path, with
// every component that does not exist exactly matched without regard to case. Nothing
// when the drive is not mapped. "." and ".." are resolved by name, as Windows does; the
// components from the first one that does not exist at all on are kept as given. A path
// without a drive letter is taken on the drive of the current directory (rooted) or
// below the current directory (relative).
std::optional<std::string> ToHostPath(const std::string& dosPath);

// The host path of ToHostPath and what is there: whether an entry of that name exists (a
// dangling link too) and, if so, its status as lstat gives it.
struct HostPath {
    std::string path;
    bool exists = false;
    struct stat entry {};
};
std::optional<HostPath> ResolveDosPath(const std::string& dosPath);

// A DOS path taken apart without looking at the file system: the host directory its drive
// (or the current directory) maps to, and its components in Windows-1252, with "." and
// ".." resolved by name. Nothing for a UNC path or an unmapped drive.
struct DosComponents {
    std::string base;
    std::vector<std::string> names;
};
std::optional<DosComponents> SplitDosPath(const std::string& dosPath);

// The host path of the first count components, each taken exactly as given (no look-up).
std::string ExactHostPath(const DosComponents& path, size_t count);
// The same for a whole DOS path, without taking it apart first. Nothing for a UNC path or
// an unmapped drive.
std::optional<std::string> ExactHostPath(std::string_view dosPath);

// ResolveDosPath for the first count components.
HostPath ResolveComponents(const DosComponents& path, size_t count);

// A host path as a DOS path on the drive whose directory contains it most closely
// (Z: for anything else).
std::string ToDosPath(const std::string& hostPath);

}  // namespace setup::posix
