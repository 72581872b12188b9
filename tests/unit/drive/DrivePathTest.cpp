/*
 * Tests CDrivePath against FakeSystemInfo: which roots it accepts, and how it asks the VWIN32
 * device for the cluster size. SetRoot has to succeed before GetClusterSize asks anything. The
 * tests compare the registers and structure sent, then check that the device was closed and which
 * messages appeared.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "support/FakeSystemInfo.h"
#include "support/RecordingUi.h"
#include "drive/DrivePath.h"

namespace setup {
namespace {

using test::FakeSystemInfo;
using test::RecordingUi;

// Registers hold 32 bits, so on a 64-bit build just the low half of a pointer can be compared.
uint32_t Low32(const void* pointer) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)); }

TEST(DrivePathSetRoot, AcceptsOnlyADriveLetterAndColon) {
    const struct {
        const char* root;
        bool accepted;
    } cases[] = {
        {"C:/", true}, {"z:/", true}, {"A:", true}, {"\\\\/", false}, {"1:/", false},
        {":/", false}, {"", false}, {"C/", false}, {"\xC4:/", false},  // a letter outside ASCII
    };
    for (const auto& c : cases) {
        CDrivePath path;
        EXPECT_EQ(c.accepted, path.SetRoot(c.root)) << c.root;
        // A refused root leaves m_strRoot empty, which GetClusterSize later takes as nothing to
        // ask.
        EXPECT_EQ(c.accepted ? std::string(c.root) : std::string(), path.m_strRoot) << c.root;
    }
}

TEST(DrivePathGetClusterSize, SendsTheExtendedFreeSpaceCallToTheDevice) {
    RecordingUi ui;
    FakeSystemInfo system;
    system.deviceSectorsPerCluster = 64;
    system.deviceBytesPerSector = 512;
    ScopedPlatform platform({.ui = &ui, .system = &system});
    CDrivePath path;
    ASSERT_TRUE(path.SetRoot("E:/"));

    // 64 * 512 = 32768, the same figure that a failed call assumes; the empty message list at the
    // end shows that this one came from the device.
    EXPECT_EQ(32768u, path.GetClusterSize());

    EXPECT_EQ("\\\\.\\vwin32", system.deviceOpen.name);
    EXPECT_EQ(0u, system.deviceOpen.access);
    EXPECT_EQ(0u, system.deviceOpen.share);
    EXPECT_EQ(0u, system.deviceOpen.disposition);
    EXPECT_EQ(0x04000000u, system.deviceOpen.flags);  // FILE_FLAG_DELETE_ON_CLOSE
    EXPECT_EQ(6u, system.deviceCode);                 // VWIN32_DIOC_DOS_DRIVEINFO

    const DiocRegisters& regs = system.regsSent;
    EXPECT_EQ(0u, regs.ebx);
    // The register must point at the object's own string, not at a copy.
    EXPECT_EQ(Low32(path.m_strRoot.c_str()), regs.edx);
    // The size of ExtFreeSpace, as the layout test below fixes it.
    EXPECT_EQ(44u, regs.ecx);
    EXPECT_EQ(0x7303u, regs.eax);
    EXPECT_EQ(system.structureAddress, regs.edi);
    EXPECT_EQ(0u, regs.esi);
    // Carry goes in set, so a device that does not touch the flags counts as failed.
    EXPECT_EQ(1u, regs.flags);
    EXPECT_EQ(0, system.levelSent);

    EXPECT_EQ(0, system.devicesOpen);
    EXPECT_TRUE(ui.messages.empty());
}

// The device reads both blocks by offset, so a moved or padded field would send wrong values
// without any compile error. Seven registers of 4 bytes make 28.
TEST(DrivePathGetClusterSize, LayoutOfTheRegisterBlockAndStructure) {
    EXPECT_EQ(28u, sizeof(DiocRegisters));
    EXPECT_EQ(4u, offsetof(DiocRegisters, edx));
    EXPECT_EQ(8u, offsetof(DiocRegisters, ecx));
    EXPECT_EQ(12u, offsetof(DiocRegisters, eax));
    EXPECT_EQ(16u, offsetof(DiocRegisters, edi));
    EXPECT_EQ(24u, offsetof(DiocRegisters, flags));
    EXPECT_EQ(44u, sizeof(ExtFreeSpace));
    EXPECT_EQ(2u, offsetof(ExtFreeSpace, level));
    EXPECT_EQ(4u, offsetof(ExtFreeSpace, sectorsPerCluster));
    EXPECT_EQ(8u, offsetof(ExtFreeSpace, bytesPerSector));
    EXPECT_EQ(36u, offsetof(ExtFreeSpace, reserved));
}

TEST(DrivePathGetClusterSize, AFailedCallAssumes32768AndClosesTheDevice) {
    // First the call itself fails, then it succeeds with carry still set; both must end in the
    // same message and value.
    for (const bool answers : {false, true}) {
        RecordingUi ui;
        FakeSystemInfo system;
        system.deviceAnswers = answers;
        system.deviceClearsCarry = false;  // when it answers, the carry flag stays set
        ScopedPlatform platform({.ui = &ui, .system = &system});
        CDrivePath path;
        path.SetRoot("C:/");
        EXPECT_EQ(32768u, path.GetClusterSize());
        EXPECT_EQ(std::vector<std::string>{"Fehler beim Abfragen der Clustergröße\nAngenommene Clustergröße: 32768 Byte"},
                  ui.messages);
        EXPECT_EQ(0, system.devicesOpen);
    }
}

TEST(DrivePathGetClusterSize, WithoutARootNothingIsAsked) {
    RecordingUi ui;
    FakeSystemInfo system;
    ScopedPlatform platform({.ui = &ui, .system = &system});
    CDrivePath path;
    path.SetRoot("\\\\/");
    // 0 means no root, as opposed to the 32768 assumed after a failed call.
    EXPECT_EQ(0u, path.GetClusterSize());
    EXPECT_TRUE(system.calls.empty());
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace setup
