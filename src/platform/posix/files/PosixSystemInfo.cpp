/*
 * Answers questions about system version, free space and libraries from fixed values, statvfs and
 * a table of built-in functions. A drive root is first turned into its host directory, and both
 * free-space queries go through that same step, so they accept the same roots. Loading a library
 * returns the address of its table entry as the handle, which the export lookup later compares
 * with the table. Devices do not exist here, so those calls just fail.
 */
#include "platform/posix/files/PosixSystemInfo.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

#include "dll/FreeSpaceText.h"
#include "platform/posix/dospath/DosPath.h"

namespace setup::posix {
namespace {

constexpr uint32_t kBytesPerSector = 512;

struct BuiltInExport {
    const char* name;
    FreeSpaceProc proc;
};

// Handles point at these entries, which are constant and last as long as the program; nothing has
// to be released.
struct BuiltInLibrary {
    const char* name;
    const BuiltInExport* exports;
    size_t exportCount;
};

constexpr BuiltInExport kSetup32Exports[] = {{"GetFreeDiskSpace_Fat32", &PosixGetFreeDiskSpace}};
constexpr BuiltInLibrary kLibraries[] = {{"Setup32.dll", kSetup32Exports, std::size(kSetup32Exports)}};

// Only A to Z are folded, so the result does not depend on the locale.
bool EqualsIgnoringCase(const std::string& a, const char* b) {
    const size_t length = std::strlen(b);
    if (a.size() != length) return false;
    for (size_t i = 0; i < length; ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The host directory of a drive root: "X:", "X:/" or "X:\". Nothing for anything else
// (a network root, a path below the root) and for an unmapped drive.
std::optional<std::string> RootDirectory(const char* root) {
    if (!root) return std::nullopt;
    const size_t length = std::strlen(root);
    const char letter = root[0];
    const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    // An empty root fails the letter test, and the length is checked before the colon is looked
    // at.
    if (!isLetter || length < 2 || root[1] != ':') return std::nullopt;
    if (length > 3 || (length == 3 && root[2] != '/' && root[2] != '\\')) return std::nullopt;
    const char upper = (letter >= 'a') ? static_cast<char>(letter - 'a' + 'A') : letter;
    return DriveDirectory(upper);
}

bool StatRoot(const char* root, struct statvfs& info) {
    const std::optional<std::string> directory = RootDirectory(root);
    return directory && statvfs(directory->c_str(), &info) == 0;
}

// statvfs counts its blocks in units of f_frsize; f_bsize stands in when that is zero.
uint64_t FragmentSize(const struct statvfs& info) { return info.f_frsize ? info.f_frsize : info.f_bsize; }

uint32_t Clamp32(uint64_t value) {
    return static_cast<uint32_t>(std::min<uint64_t>(value, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

int PosixGetFreeDiskSpace(const char* root, char* text, int textSize) {
    if (!text || textSize <= 0) return 0;
    // Emptied before the query, so that a failure leaves an empty text and not the buffer's old
    // contents.
    text[0] = '\0';
    struct statvfs info;
    if (!StatRoot(root, info)) return 0;
    // f_bavail leaves out the blocks reserved for root. The product is formed in 64 bits, as it
    // soon exceeds 32.
    return FormatFreeSpaceText(static_cast<uint64_t>(info.f_bavail) * FragmentSize(info), text, textSize);
}

bool PosixSystemInfo::QueryVersion(OsVersionInfo& info) {
    info.majorVersion = 6;
    info.minorVersion = 1;
    info.buildNumber = 7601;
    info.platformId = 2;
    return true;
}

bool PosixSystemInfo::QueryDiskFreeSpace(const std::string& root, uint32_t& sectorsPerCluster,
                                         uint32_t& bytesPerSector, uint32_t& freeClusters,
                                         uint32_t& totalClusters) {
    struct statvfs info;
    if (!StatRoot(root.c_str(), info)) return false;
    const uint64_t cluster = FragmentSize(info);
    if (cluster == 0 || cluster > std::numeric_limits<uint32_t>::max()) return false;
    // Sectors times bytes always gives back the cluster size: 4096 becomes 8 sectors of 512 bytes,
    // while a size that 512 does not divide becomes one sector of that size.
    if (cluster % kBytesPerSector == 0) {
        bytesPerSector = kBytesPerSector;
        sectorsPerCluster = static_cast<uint32_t>(cluster / kBytesPerSector);
    } else {
        bytesPerSector = static_cast<uint32_t>(cluster);
        sectorsPerCluster = 1;
    }
    // With clusters of 4096 bytes the counts reach their ceiling at about 16 TiB; larger file
    // systems are reported as that size.
    freeClusters = Clamp32(info.f_bavail);
    totalClusters = Clamp32(info.f_blocks);
    return true;
}

LibraryHandle PosixSystemInfo::LoadLib(const std::string& name) {
    for (const BuiltInLibrary& library : kLibraries)
        if (EqualsIgnoringCase(name, library.name)) return const_cast<BuiltInLibrary*>(&library);
    return nullptr;
}

FreeSpaceProc PosixSystemInfo::FindExport(LibraryHandle handle, const std::string& name) {
    for (const BuiltInLibrary& library : kLibraries) {
        // The handle is only compared and never dereferenced, so null or a foreign handle finds
        // nothing. Unlike the library name, the export name must match in letter case.
        if (handle != &library) continue;
        for (size_t i = 0; i < library.exportCount; ++i)
            if (name == library.exports[i].name) return library.exports[i].proc;
    }
    return nullptr;
}

DeviceHandle PosixSystemInfo::OpenDevice(const std::string&, uint32_t, uint32_t, uint32_t, uint32_t) {
    return nullptr;
}

bool PosixSystemInfo::DeviceCall(DeviceHandle, uint32_t, DiocRegisters&, ExtFreeSpace&, uint32_t& bytesReturned) {
    // Set to zero so that the caller finds no stale count; the registers and the structure stay
    // untouched.
    bytesReturned = 0;
    return false;
}

void PosixSystemInfo::CloseDevice(DeviceHandle) {}

}  // namespace setup::posix
