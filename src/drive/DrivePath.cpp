// Cluster size of a drive through the VWIN32 extended free-space call of the Windows 95
// family (DOS function 7303h, Get_ExtFreeSpace).
#include "drive/DrivePath.h"

#include <cstdint>

#include "platform/Platform.h"

namespace setup {
namespace {

constexpr const char* kVwin32Device = "\\\\.\\vwin32";
constexpr const char* kMsgDeviceFailed = "Fehler beim Abfragen der Clustergröße\nAngenommene Clustergröße: 32768 Byte";
constexpr uint32_t kGetExtFreeSpace = 0x7303;
constexpr uint32_t kCarryFlag = 1;
constexpr uint32_t kAssumedClusterSize = 32768;

// The register block holds 32-bit addresses: on the 32-bit program they are the real
// ones; elsewhere only their low half is kept, which is all a device of that family reads.
uint32_t Address32(const void* pointer) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)); }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool CDrivePath::SetRoot(const std::string& root) {
    // A drive letter and a colon. The root of a network share (two backslashes and the
    // slash) is refused, without a message.
    if (root.size() < 2 || !IsAsciiLetter(root[0]) || root[1] != ':') return false;
    m_strRoot = root;
    return true;
}

uint32_t CDrivePath::GetClusterSize() {
    if (m_strRoot.empty()) return 0;

    ISystemInfo& system = *Sys().system;
    // The handle is not tested: a failed open makes the device call fail, which is reported.
    const DeviceHandle device = system.OpenDevice(kVwin32Device, 0, 0, 0, kFileFlagDeleteOnClose);

    ExtFreeSpace freeSpace;
    freeSpace.level = 0;
    DiocRegisters regs;
    regs.edx = Address32(m_strRoot.c_str());
    regs.ecx = sizeof(ExtFreeSpace);
    regs.eax = kGetExtFreeSpace;
    regs.edi = Address32(&freeSpace);
    regs.flags = kCarryFlag;  // the device clears it on success

    uint32_t bytesReturned = 0;
    const bool answered = system.DeviceCall(device, kVwin32DiocDosDriveInfo, regs, freeSpace, bytesReturned);
    system.CloseDevice(device);

    if (!answered || (regs.flags & kCarryFlag)) {
        Sys().ui->ShowMessage(kMsgDeviceFailed);
        return kAssumedClusterSize;
    }
    return freeSpace.sectorsPerCluster * freeSpace.bytesPerSector;
}

}  // namespace setup
