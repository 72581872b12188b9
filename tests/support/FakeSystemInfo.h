/*
 * Stands in for the system by copying preset answers into the caller's structures and recording
 * what was asked. The three query paths (disk, library export, device) are independent, so a test
 * can fail one and watch the caller turn to another. Handles are addresses inside the object,
 * which lets later calls check that they were given the right one.
 */
#pragma once
// A system whose answers a test sets (version, drive, library and VWIN32 device queries),
// logging every call in order.
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace setup::test {

// Every answer can be set; every call is logged in order.
class FakeSystemInfo : public ISystemInfo {
public:
    // Version query.
    bool versionOk = true;
    OsVersionInfo version{148, 6, 1, 7601, 2};
    // Drive query.
    bool diskOk = true;
    // By default 8 * 512 = 4096 bytes a cluster, while the device reports 16 * 512 = 8192, so a
    // result shows which query it came from.
    uint32_t sectorsPerCluster = 8, bytesPerSector = 512;
    // Library.
    bool libraryPresent = true;
    bool exportPresent = true;
    std::string libraryText = "500 K frei";
    // VWIN32 device: whether DeviceIoControl answers, whether it clears the carry flag,
    // and the cluster it reports.
    bool deviceAnswers = true;
    bool deviceClearsCarry = true;
    uint32_t deviceSectorsPerCluster = 16, deviceBytesPerSector = 512;

    // What was asked.
    std::vector<std::string> calls;
    // The size field as the caller filled it in.
    uint32_t versionSizeSent = 0;
    std::string libraryNameAsked, exportNameAsked, libraryRoot, diskRoot;
    struct DeviceOpen {
        std::string name;
        uint32_t access, share, disposition, flags;
    } deviceOpen{};
    uint32_t deviceCode = 0;
    DiocRegisters regsSent;
    uint16_t levelSent = 0xFFFF;
    uint32_t structureAddress = 0;
    int devicesOpen = 0;

    // The export is a plain function without an object, so it finds its instance through
    // s_current. Keep one instance alive at a time: a second takes the pointer over, and
    // destroying either clears it.
    FakeSystemInfo() { s_current = this; }
    ~FakeSystemInfo() override { s_current = nullptr; }

    bool QueryVersion(OsVersionInfo& info) override {
        calls.push_back("version");
        // Taken before the answer overwrites the whole structure.
        versionSizeSent = info.size;
        if (!versionOk) return false;
        info = version;
        return true;
    }
    bool QueryDiskFreeSpace(const std::string& root, uint32_t& spc, uint32_t& bps, uint32_t& freeClusters,
                            uint32_t& totalClusters) override {
        calls.push_back("disk");
        diskRoot = root;
        if (!diskOk) return false;
        spc = sectorsPerCluster;
        bps = bytesPerSector;
        freeClusters = 1000;
        totalClusters = 2000;
        return true;
    }
    LibraryHandle LoadLib(const std::string& name) override {
        calls.push_back("load");
        libraryNameAsked = name;
        // The object's own address serves as the library handle, which FindExport compares.
        return libraryPresent ? this : nullptr;
    }
    FreeSpaceProc FindExport(LibraryHandle library, const std::string& name) override {
        calls.push_back("export");
        exportNameAsked = name;
        return library == this && exportPresent ? &FreeSpace : nullptr;
    }
    DeviceHandle OpenDevice(const std::string& name, uint32_t access, uint32_t share, uint32_t disposition,
                            uint32_t flags) override {
        calls.push_back("open");
        // The address of this record is the device handle. Opening always succeeds, and
        // devicesOpen is back at 0 once each open has its close.
        deviceOpen = {name, access, share, disposition, flags};
        ++devicesOpen;
        return &deviceOpen;
    }
    bool DeviceCall(DeviceHandle device, uint32_t code, DiocRegisters& regs, ExtFreeSpace& structure,
                    uint32_t& bytesReturned) override {
        calls.push_back("call");
        deviceCode = code;
        // Copied before the answer touches the registers, so that regsSent shows the request.
        regsSent = regs;
        levelSent = structure.level;
        // Keeps the low 32 bits only, the width of a register.
        structureAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&structure));
        if (device != &deviceOpen || !deviceAnswers) return false;
        structure.sectorsPerCluster = deviceSectorsPerCluster;
        structure.bytesPerSector = deviceBytesPerSector;
        // Bit 0 is the carry flag. With deviceClearsCarry false it stays as the caller sent it,
        // even though the call itself returns true.
        if (deviceClearsCarry) regs.flags &= ~1u;
        bytesReturned = sizeof regs;
        return true;
    }
    void CloseDevice(DeviceHandle device) override {
        calls.push_back("close");
        if (device == &deviceOpen) --devicesOpen;
    }

private:
    static int FreeSpace(const char* root, char* text, int textSize) {
        FakeSystemInfo& self = *s_current;
        self.calls.push_back("text");
        self.libraryRoot = root;
        const std::string& answer = self.libraryText;
        // The closing NUL needs a byte too: "500 K frei" has 10 characters, so a textSize of 10
        // gives 0 and 11 gives 10.
        if (static_cast<int>(answer.size()) >= textSize) return 0;
        answer.copy(text, answer.size());
        text[answer.size()] = '\0';
        return static_cast<int>(answer.size());
    }
    static inline FakeSystemInfo* s_current = nullptr;
};

}  // namespace setup::test
