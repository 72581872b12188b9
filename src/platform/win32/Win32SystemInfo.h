#pragma once
// Version, drive, outside-library and device queries through the Windows API.
#include "platform/SystemInfo.h"

namespace setup::win32 {

class Win32SystemInfo : public ISystemInfo {
public:
    bool QueryVersion(OsVersionInfo& info) override;
    bool QueryDiskFreeSpace(const std::string& root, uint32_t& sectorsPerCluster, uint32_t& bytesPerSector,
                            uint32_t& freeClusters, uint32_t& totalClusters) override;
    // A bare library name is loaded from the executable's directory only, where the program's
    // own libraries are shipped, so that no other directory can supply a library of that name.
    LibraryHandle LoadLib(const std::string& name) override;
    FreeSpaceProc FindExport(LibraryHandle library, const std::string& name) override;
    DeviceHandle OpenDevice(const std::string& name, uint32_t access, uint32_t share, uint32_t disposition,
                            uint32_t flags) override;
    bool DeviceCall(DeviceHandle device, uint32_t code, DiocRegisters& regs, ExtFreeSpace& structure,
                    uint32_t& bytesReturned) override;
    void CloseDevice(DeviceHandle device) override;
};

}  // namespace setup::win32
