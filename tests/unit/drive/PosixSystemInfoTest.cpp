/*
 * Runs PosixSystemInfo against the real file system behind drive Z, which the measuring tests need
 * to be mapped. Expected values come from statvfs on the same directory. As other programs may
 * write meanwhile, free space is taken before and after each call and the answer must lie between
 * the two, give or take kMarginK. The remaining tests cover names, roots and buffers that must be
 * refused.
 */
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "support/RecordingUi.h"
#include "drive/QueryDiskSpace.h"
#include "model/SetupData.h"
#include "platform/posix/dospath/DosPath.h"
#include "platform/posix/files/PosixSystemInfo.h"

namespace setup {
namespace {

using posix::PosixSystemInfo;

// Free space may move while a test runs; this much beyond what statvfs saw is allowed.
constexpr uint64_t kMarginK = 64 * 1024;

struct FreeK {
    uint64_t low, high;
};

// Gives free kilobytes with the same upper limit as the library text, so that large disks compare
// equal. The fragment size is handed back on request.
uint64_t StatFreeK(const std::string& directory, uint64_t* fragment = nullptr) {
    struct statvfs info;
    EXPECT_EQ(0, statvfs(directory.c_str(), &info));
    // f_bavail counts in units of f_frsize; f_bsize steps in where that is 0.
    const uint64_t size = info.f_frsize ? info.f_frsize : info.f_bsize;
    if (fragment) *fragment = size;
    return std::min<uint64_t>(static_cast<uint64_t>(info.f_bavail) * size / 1024, 2147483647);
}

// Empty if Z has no directory; callers assert on that before they measure.
std::string DriveZ() {
    const auto directory = posix::DriveDirectory('Z');
    return directory ? *directory : std::string();
}

TEST(PosixSystemInfo, OnlySetup32IsBuiltIn) {
    PosixSystemInfo system;
    for (const char* name : {"Setup32.dll", "SETUP32.DLL", "setup32.dll"}) {
        const LibraryHandle library = system.LoadLib(name);
        ASSERT_NE(nullptr, library) << name;
        EXPECT_NE(nullptr, system.FindExport(library, "GetFreeDiskSpace_Fat32"));
        EXPECT_EQ(nullptr, system.FindExport(library, "getfreediskspace_fat32"));  // exact, as GetProcAddress
        EXPECT_EQ(nullptr, system.FindExport(library, "GetFreeDiskSpace"));
    }
    // Case is ignored, but nothing else: a missing extension, a trailing space or a path in front
    // makes it another name.
    for (const char* name : {"Setup32", "Setup32.dll ", "kernel32.dll", "", "C:\\Setup32.dll"})
        EXPECT_EQ(nullptr, system.LoadLib(name)) << name;
    EXPECT_EQ(nullptr, system.FindExport(nullptr, "GetFreeDiskSpace_Fat32"));
}

TEST(PosixSystemInfo, HasNoVwin32Device) {
    PosixSystemInfo system;
    const DeviceHandle device = system.OpenDevice("\\\\.\\vwin32", 0, 0, 0, kFileFlagDeleteOnClose);
    EXPECT_EQ(nullptr, device);
    DiocRegisters regs;
    ExtFreeSpace structure;
    uint32_t returned = 7;
    // The null handle from OpenDevice is passed on deliberately: the call must refuse it, and
    // CloseDevice must accept it.
    EXPECT_FALSE(system.DeviceCall(device, kVwin32DiocDosDriveInfo, regs, structure, returned));
    system.CloseDevice(device);
}

TEST(PosixSystemInfo, LibraryTextIsTheFreeKilobytesOfTheDrive) {
    const std::string directory = DriveZ();
    ASSERT_FALSE(directory.empty());
    PosixSystemInfo system;
    const FreeSpaceProc getFreeSpace = system.FindExport(system.LoadLib("Setup32.dll"), "GetFreeDiskSpace_Fat32");
    ASSERT_NE(nullptr, getFreeSpace);

    for (const char* root : {"Z:/", "z:/", "Z:\\", "Z:"}) {
        const uint64_t before = StatFreeK(directory);
        char text[kFreeSpaceTextSize];
        const int length = getFreeSpace(root, text, sizeof text);
        const uint64_t after = StatFreeK(directory);
        ASSERT_GT(length, 0) << root;
        const std::string answer(text, length);
        ASSERT_EQ(answer.size(), std::strlen(text));
        // stoull stops at the blank after the digits; the next check rebuilds the whole text to
        // catch wrong endings or leading zeros.
        const uint64_t kilobytes = std::stoull(answer);
        EXPECT_EQ(std::to_string(kilobytes) + " K frei", answer);
        // The margin is added on this side because subtracting it from a small unsigned value
        // would wrap around.
        EXPECT_GE(kilobytes + kMarginK, std::min(before, after)) << answer;
        EXPECT_LE(kilobytes, std::max(before, after) + kMarginK) << answer;
    }
}

TEST(PosixSystemInfo, RootsThatAreNoDriveRootGiveNoText) {
    PosixSystemInfo system;
    const FreeSpaceProc getFreeSpace = system.FindExport(system.LoadLib("Setup32.dll"), "GetFreeDiskSpace_Fat32");
    for (const char* root : {"\\\\/", "Z:/tmp", "1:/", ":/", ""}) {
        // Old content shows that a refusal empties the buffer instead of leaving it alone.
        char text[kFreeSpaceTextSize] = "old";
        EXPECT_EQ(0, getFreeSpace(root, text, sizeof text)) << root;
        EXPECT_STREQ("", text) << root;
    }
    uint32_t spc = 0, bps = 0, freeClusters = 0, total = 0;
    EXPECT_FALSE(system.QueryDiskFreeSpace("\\\\/", spc, bps, freeClusters, total));
    // Even "0 K frei" needs 9 bytes with its NUL, so 4 are too few on any disk.
    char small[4] = "old";
    EXPECT_EQ(0, getFreeSpace("Z:/", small, sizeof small));
    EXPECT_STREQ("", small);
}

TEST(PosixSystemInfo, MeasuresTheDriveAsACurrentNt) {
    const std::string directory = DriveZ();
    ASSERT_FALSE(directory.empty());
    test::RecordingUi ui;
    PosixSystemInfo system;
    ScopedPlatform platform({.ui = &ui, .system = &system});
    CSetupData data;

    uint64_t fragment = 0;
    const uint64_t before = StatFreeK(directory, &fragment);
    EXPECT_TRUE(QueryDiskSpace(data, "Z:/"));
    const uint64_t after = StatFreeK(directory);

    EXPECT_TRUE(ui.messages.empty());
    // The cluster size reported for the drive is the fragment size of statvfs.
    EXPECT_EQ(static_cast<int32_t>(fragment), data.m_nClusterSize);
    const uint64_t kilobytes = std::stoull(data.m_strFreeSpace);
    EXPECT_GE(kilobytes + kMarginK, std::min(before, after));
    EXPECT_LE(kilobytes, std::max(before, after) + kMarginK);

    uint32_t spc = 0, bps = 0, freeClusters = 0, total = 0;
    ASSERT_TRUE(system.QueryDiskFreeSpace("Z:/", spc, bps, freeClusters, total));
    // Widened before multiplying, so the product cannot overflow 32 bits.
    EXPECT_EQ(fragment, uint64_t{spc} * bps);
    EXPECT_GE(total, freeClusters);
}

}  // namespace
}  // namespace setup
