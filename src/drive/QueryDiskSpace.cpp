// Measures the target drive: its cluster size and the free-space text of Setup32.dll.
// The method depends on the Windows family and version.
#include "drive/QueryDiskSpace.h"

#include <string>

#include "drive/DrivePath.h"
#include "model/SetupData.h"
#include "platform/Platform.h"

namespace setup {
namespace {

constexpr const char* kMsgVersionFailed =
    "Konnte Windows-Version nicht abfragen,\ndie freie Speichergröße könnte falsch sein.";
constexpr const char* kMsgLoadFailed = "Konnte Setup32.dll nicht laden!";
constexpr const char* kMsgExportMissing = "Konnte Methode nicht finden!";
constexpr const char* kMsgNoFreeSpace = "Konnte freien Festplattenspeicher nicht abfragen";
constexpr const char* kMsgClusterFallback = "Konnte Clustergröße nicht abfragen\nCluster werden auf 32767 Byte gesetzt";
constexpr const char* kMsgDiskQueryFailed = "Konnte freien Speicher nicht abfragen";
constexpr const char* kMsgNt351 = "Windows NT 3.51 wird leider nicht unterstützt";
constexpr const char* kMsgWin32s = "Windows 3.1/3.11 mit Win32s wird leider nicht unterstützt";

constexpr const char* kLibraryName = "Setup32.dll";
constexpr const char* kExportName = "GetFreeDiskSpace_Fat32";

// Cluster size assumed on NT when the drive query fails (one byte short of 32 K, as the
// message tells the user).
constexpr int32_t kNtClusterFallback = 32767;

constexpr uint32_t kPlatformWin32s = 0;
constexpr uint32_t kPlatformWindows = 1;
constexpr uint32_t kPlatformNt = 2;

struct VersionFlags {
    bool useFat32Query = false;  // new enough for the library's free-space text
    bool winNT = false;          // NT family
};

// Flags from the version query. A failed query and an unknown platform id count as NT 4
// or later: every system that runs this program today is one, and the library's text is
// the only measurement that gives the free space at all. Windows 95 family systems up to
// build 1000 get the flags of Win32s and end with its message.
VersionFlags QueryVersionFlags() {
    OsVersionInfo info;
    info.size = 148;
    if (!Sys().system->QueryVersion(info)) {
        Sys().ui->ShowMessage(kMsgVersionFailed);
        return {true, true};
    }
    switch (info.platformId) {
        case kPlatformWin32s:
            return {false, false};
        case kPlatformWindows:
            return {(info.buildNumber & 0xFFFF) > 1000, false};
        case kPlatformNt:
            return {info.majorVersion > 3, true};
        default:
            return {true, true};
    }
}

// Loads Setup32.dll (again on every run; it is never unloaded) and asks its export for the
// free-space text of root. Shows the failure's message and returns false on any failure.
bool FetchLibraryText(const std::string& root, std::string& text) {
    ISystemInfo& system = *Sys().system;
    const LibraryHandle library = system.LoadLib(kLibraryName);
    if (!library) {
        Sys().ui->ShowMessage(kMsgLoadFailed);
        return false;
    }
    const FreeSpaceProc getFreeSpace = system.FindExport(library, kExportName);
    if (!getFreeSpace) {
        Sys().ui->ShowMessage(kMsgExportMissing);
        return false;
    }
    char buffer[kFreeSpaceTextSize] = {};
    const int length = getFreeSpace(root.c_str(), buffer, sizeof buffer);
    // The text ends at its NUL, which the last byte of the buffer always provides, so a
    // library that overfills it cannot make us read past the end.
    buffer[sizeof buffer - 1] = '\0';
    text = length > 0 ? std::string(buffer) : std::string();
    if (text.empty()) {
        Sys().ui->ShowMessage(kMsgNoFreeSpace);
        return false;
    }
    return true;
}

bool QueryClusterSize(const std::string& root, uint32_t& clusterSize) {
    uint32_t sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    if (!Sys().system->QueryDiskFreeSpace(root, sectorsPerCluster, bytesPerSector, freeClusters, totalClusters))
        return false;
    clusterSize = sectorsPerCluster * bytesPerSector;
    return true;
}

}  // namespace

bool QueryDiskSpace(CSetupData& data, std::string root) {
    const VersionFlags flags = QueryVersionFlags();
    std::string libraryText;

    if (flags.useFat32Query && flags.winNT) {
        // NT 4 and later: text from the library, cluster size from the drive query.
        if (!FetchLibraryText(root, libraryText)) return false;
        uint32_t clusterSize = 0;
        if (QueryClusterSize(root, clusterSize)) {
            data.m_nClusterSize = static_cast<int32_t>(clusterSize);
        } else {
            Sys().ui->ShowMessage(kMsgClusterFallback);
            data.m_nClusterSize = kNtClusterFallback;
        }
    } else if (!flags.useFat32Query && !flags.winNT) {
        // Win32s and early Windows 95: the drive query gives the cluster size only.
        uint32_t clusterSize = 0;
        if (!QueryClusterSize(root, clusterSize)) {
            Sys().ui->ShowMessage(kMsgDiskQueryFailed);
            return false;
        }
        data.m_nClusterSize = static_cast<int32_t>(clusterSize);
    } else if (flags.useFat32Query) {
        // Windows 95 family from build 1001: cluster size from VWIN32 first, then the text.
        // A refused root (a network share) gives a cluster size of 0.
        CDrivePath drivePath;
        drivePath.SetRoot(root);
        data.m_nClusterSize = static_cast<int32_t>(drivePath.GetClusterSize());
        if (!FetchLibraryText(root, libraryText)) return false;
    }
    // NT before 4: nothing is measured.

    if (flags.useFat32Query) {
        data.m_strFreeSpace = libraryText;
        return true;
    }
    Sys().ui->ShowMessage(flags.winNT ? kMsgNt351 : kMsgWin32s);
    return false;
}

}  // namespace setup
