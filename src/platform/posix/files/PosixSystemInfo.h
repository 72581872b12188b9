#pragma once
// Version, drive and free-space-library queries on Linux. The system reports itself as a
// current NT, drives are the directories of the DOS view, and Setup32.dll is built in.
#include <string>

#include "platform/SystemInfo.h"

namespace setup::posix {

class PosixSystemInfo : public ISystemInfo {
public:
    // NT 6.1: the measurement of current systems (library text and drive query) runs.
    bool QueryVersion(OsVersionInfo& info) override;
    // The file system of the directory that the root's drive letter maps to. The cluster
    // is its fragment size; cluster counts above 32 bits are cut to the largest 32-bit value.
    bool QueryDiskFreeSpace(const std::string& root, uint32_t& sectorsPerCluster, uint32_t& bytesPerSector,
                            uint32_t& freeClusters, uint32_t& totalClusters) override;
    // Only "Setup32.dll" (in any letter case) loads; it is built into the program.
    LibraryHandle LoadLib(const std::string& name) override;
    FreeSpaceProc FindExport(LibraryHandle library, const std::string& name) override;
    // There is no VWIN32 device: opening fails and a call is not answered.
    DeviceHandle OpenDevice(const std::string& name, uint32_t access, uint32_t share, uint32_t disposition,
                            uint32_t flags) override;
    bool DeviceCall(DeviceHandle device, uint32_t code, DiocRegisters& regs, ExtFreeSpace& structure,
                    uint32_t& bytesReturned) override;
    void CloseDevice(DeviceHandle device) override;
};

// The built-in GetFreeDiskSpace_Fat32: the free kilobytes available to the user on the
// root's drive, as the Windows library gives them.
int PosixGetFreeDiskSpace(const char* root, char* text, int textSize);

}  // namespace setup::posix
