#pragma once
// Version, drive and outside-library queries used to measure the target drive.
#include <cstdint>
#include <string>

namespace setup {

struct OsVersionInfo {
    uint32_t size = 148;
    uint32_t majorVersion = 0;
    uint32_t minorVersion = 0;
    uint32_t buildNumber = 0;
    uint32_t platformId = 0;  // 0 Win32s, 1 Windows 95 family, 2 NT family
};

// The free-space export of Setup32.dll: writes the free-space text of root (a drive root
// such as "C:/") into text, NUL-terminated within textSize, and returns its length;
// 0 means failure (also when the text does not fit: a cut number would be wrong). The
// text begins with the free kilobytes as a decimal number.
// Calling convention: cdecl, the compiler's default for a plain function pointer; the
// library exports it undecorated as "GetFreeDiskSpace_Fat32" (src/dll/Setup32.cpp).
using FreeSpaceProc = int (*)(const char* root, char* text, int textSize);
inline constexpr int kFreeSpaceTextSize = 260;

using LibraryHandle = void*;
using DeviceHandle = void*;

// The VWIN32 DOS drive call's register block: seven 32-bit fields, 28 bytes.
struct DiocRegisters {
    uint32_t ebx = 0;
    uint32_t edx = 0;
    uint32_t ecx = 0;
    uint32_t eax = 0;
    uint32_t edi = 0;
    uint32_t esi = 0;
    uint32_t flags = 0;
};
static_assert(sizeof(DiocRegisters) == 28);

// The extended free-space structure (ExtGetDskFreSpcStruc), 44 bytes.
#pragma pack(push, 1)
struct ExtFreeSpace {
    uint16_t structSize = 0;
    uint16_t level = 0;
    uint32_t sectorsPerCluster = 0;
    uint32_t bytesPerSector = 0;
    uint32_t availableClusters = 0;
    uint32_t totalClusters = 0;
    uint32_t availablePhysSectors = 0;
    uint32_t totalPhysSectors = 0;
    uint32_t availableAllocationUnits = 0;
    uint32_t totalAllocationUnits = 0;
    uint8_t reserved[8] = {};
};
#pragma pack(pop)
static_assert(sizeof(ExtFreeSpace) == 44);

inline constexpr uint32_t kVwin32DiocDosDriveInfo = 6;
inline constexpr uint32_t kFileFlagDeleteOnClose = 0x04000000;

class ISystemInfo {
public:
    virtual ~ISystemInfo() = default;
    virtual bool QueryVersion(OsVersionInfo& info) = 0;
    virtual bool QueryDiskFreeSpace(const std::string& root, uint32_t& sectorsPerCluster, uint32_t& bytesPerSector,
                                    uint32_t& freeClusters, uint32_t& totalClusters) = 0;
    // Null on failure.
    virtual LibraryHandle LoadLib(const std::string& name) = 0;
    virtual FreeSpaceProc FindExport(LibraryHandle library, const std::string& name) = 0;
    // CreateFileA on a device name.
    virtual DeviceHandle OpenDevice(const std::string& name, uint32_t access, uint32_t share, uint32_t disposition,
                                    uint32_t flags) = 0;
    // DeviceIoControl with regs as input and output buffer; structure is the block that
    // regs.edi addresses. Returns the call's nonzero/zero answer as true/false.
    virtual bool DeviceCall(DeviceHandle device, uint32_t code, DiocRegisters& regs, ExtFreeSpace& structure,
                            uint32_t& bytesReturned) = 0;
    virtual void CloseDevice(DeviceHandle device) = 0;
};

}  // namespace setup
