/*
 * Runs QueryDiskSpace against a scripted system and checks its messages, the two fields it renews,
 * its result and the exact order of its platform calls. A table of cases names a Windows version
 * and a set of faults; Configure turns both into the state of the fake, and the parameterised test
 * runs once per row. Two further tests cover the version answers of current Windows and a second
 * run on another drive. ScopedPlatform has to exist before the call under test, because
 * QueryDiskSpace receives neither fake as an argument.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/FakeSystemInfo.h"
#include "support/RecordingUi.h"
#include "drive/QueryDiskSpace.h"
#include "model/SetupData.h"

namespace setup {
namespace {

using test::FakeSystemInfo;
using test::RecordingUi;

const std::string kVersion = "Konnte Windows-Version nicht abfragen,\ndie freie Speichergröße könnte falsch sein.";
const std::string kLoad = "Konnte Setup32.dll nicht laden!";
const std::string kMethod = "Konnte Methode nicht finden!";
const std::string kNoText = "Konnte freien Festplattenspeicher nicht abfragen";
const std::string kCluster32767 = "Konnte Clustergröße nicht abfragen\nCluster werden auf 32767 Byte gesetzt";
const std::string kDiskFailed = "Konnte freien Speicher nicht abfragen";
const std::string kDevice = "Fehler beim Abfragen der Clustergröße\nAngenommene Clustergröße: 32768 Byte";
const std::string kNt351 = "Windows NT 3.51 wird leider nicht unterstützt";
const std::string kWin32s = "Windows 3.1/3.11 mit Win32s wird leider nicht unterstützt";

// Names the version answer that Configure gives the fake. VersionFails makes the version query
// itself fail, and UnknownPlatform reports platform 3, beyond the values 0 (Win32s), 1 (Windows 95
// family) and 2 (NT) used by the others.
enum class System { Nt4Plus, Nt40, Win95New, Win95Old, Win32s, Nt351, VersionFails, UnknownPlatform };

// Bits that can be combined in Case::faults, for example kDeviceFails | kLibraryMissing = 17. New
// values must be further powers of two. kNetworkRoot is not read by Configure: the test body uses
// it to choose the root it passes.
enum Fault : unsigned {
    kNone = 0,
    kLibraryMissing = 1,
    kExportMissing = 2,
    kEmptyText = 4,
    kDiskFails = 8,
    kDeviceFails = 16,
    kCarryStays = 32,
    kNetworkRoot = 64,
};

// Values the fields hold from an earlier run; a field that is not renewed keeps them.
constexpr int32_t kEarlierCluster = 1234;
const std::string kEarlierText = "777 K frei";
const std::string kNewText = "123456 K frei";
// The drive query yields 4096 and the device 8192. As the two differ from each other and from the
// earlier 1234, the cluster size left in the data shows which source was used, or that neither
// was.
constexpr int32_t kDiskCluster = 8 * 512;
constexpr int32_t kDeviceCluster = 16 * 512;

// One row of the table: the input is system and faults, the rest is expected outcome. A cluster of
// kEarlierCluster means the field must not have been written, and textRenewed selects between
// kNewText and kEarlierText.
struct Case {
    const char* name;
    System system;
    unsigned faults;
    std::vector<std::string> messages;
    int32_t cluster;
    bool textRenewed;
    bool result;
    const char* calls;  // the platform calls, in order
};

// The version numbers are, in order, structure size, major, minor, build and platform. The fault
// bits are stored inverted, since the fake's flags say what works: kDiskFails set gives diskOk
// false.
void Configure(FakeSystemInfo& fake, System system, unsigned faults) {
    switch (system) {
        case System::Nt4Plus: fake.version = {148, 10, 0, 19045, 2}; break;
        case System::Nt40: fake.version = {148, 4, 0, 1381, 2}; break;
        // The high word of the build number carries the version on this family and must
        // not count: only the low 16 bits are the build.
        case System::Win95New: fake.version = {148, 4, 10, 0x040A0000u | 1111, 1}; break;
        // The low 16 bits are 950, which is below 1001, so this system has to end like Win32s.
        // Read as a whole the number is 67109814 and would wrongly lead to the VWIN32 path.
        case System::Win95Old: fake.version = {148, 4, 0, 0x04000000u | 950, 1}; break;
        case System::Win32s: fake.version = {148, 3, 11, 0, 0}; break;
        case System::Nt351: fake.version = {148, 3, 51, 1057, 2}; break;
        case System::VersionFails: fake.versionOk = false; break;
        case System::UnknownPlatform: fake.version = {148, 5, 0, 0, 3}; break;
    }
    fake.libraryPresent = !(faults & kLibraryMissing);
    fake.exportPresent = !(faults & kExportMissing);
    // An empty text stands for a library call that yields nothing; the table expects kNoText and
    // an unchanged text field for it.
    fake.libraryText = (faults & kEmptyText) ? "" : kNewText;
    fake.diskOk = !(faults & kDiskFails);
    fake.deviceAnswers = !(faults & kDeviceFails);
    fake.deviceClearsCarry = !(faults & kCarryStays);
}

// Puts the space before each entry but the first, so "version" and "disk" become "version disk"
// and an empty list becomes an empty string. The result is compared as a whole, which makes an
// extra, absent or swapped call fail the case.
std::string Joined(const std::vector<std::string>& calls) {
    std::ostringstream out;
    for (size_t i = 0; i < calls.size(); ++i) out << (i ? " " : "") << calls[i];
    return out.str();
}

// Complete call orders: kN asks the drive for the cluster size after the library, kW asks the
// device before it. Rows with a shorter list show where a run must stop.
const char* const kN = "version load export text disk";
const char* const kW = "version open call close load export text";

// The order of the calls decides which field survives a fault. With the library missing, NT stops
// before the drive query and the cluster stays 1234, while Windows 95 has already stored 8192
// beside the old text. A failed cluster query on these two paths still gives true, with 32767 or
// 32768 assumed. The refused network root leaves 0 without a message, a value that ScanDatasetSize
// replaces by 32768.
const Case kCases[] = {
    // NT 4 and later: library text, cluster size from the drive query.
    {"Nt4PlusAllWell", System::Nt4Plus, kNone, {}, kDiskCluster, true, true, kN},
    {"Nt40AllWell", System::Nt40, kNone, {}, kDiskCluster, true, true, kN},
    {"Nt4PlusLibraryMissing", System::Nt4Plus, kLibraryMissing, {kLoad}, kEarlierCluster, false, false, "version load"},
    {"Nt4PlusExportMissing", System::Nt4Plus, kExportMissing, {kMethod}, kEarlierCluster, false, false,
     "version load export"},
    {"Nt4PlusEmptyText", System::Nt4Plus, kEmptyText, {kNoText}, kEarlierCluster, false, false,
     "version load export text"},
    {"Nt4PlusDiskQueryFails", System::Nt4Plus, kDiskFails, {kCluster32767}, 32767, true, true, kN},
    {"Nt4PlusNeverAsksTheDevice", System::Nt4Plus, kDeviceFails, {}, kDiskCluster, true, true, kN},
    // Windows 95 family from build 1001: VWIN32 first, then the library.
    {"Win95AllWell", System::Win95New, kNone, {}, kDeviceCluster, true, true, kW},
    {"Win95LibraryMissing", System::Win95New, kLibraryMissing, {kLoad}, kDeviceCluster, false, false,
     "version open call close load"},
    {"Win95ExportMissing", System::Win95New, kExportMissing, {kMethod}, kDeviceCluster, false, false,
     "version open call close load export"},
    {"Win95EmptyText", System::Win95New, kEmptyText, {kNoText}, kDeviceCluster, false, false, kW},
    {"Win95DeviceCallFails", System::Win95New, kDeviceFails, {kDevice}, 32768, true, true, kW},
    {"Win95CarryStaysSet", System::Win95New, kCarryStays, {kDevice}, 32768, true, true, kW},
    {"Win95DeviceFailsThenLibraryMissing", System::Win95New, kDeviceFails | kLibraryMissing, {kDevice, kLoad}, 32768,
     false, false, "version open call close load"},
    {"Win95NetworkRootRefused", System::Win95New, kNetworkRoot, {}, 0, true, true, "version load export text"},
    {"Win95NeverAsksTheDrive", System::Win95New, kDiskFails, {}, kDeviceCluster, true, true, kW},
    // Windows 95 family up to build 1000 ends like Win32s.
    {"Win95OldIsTreatedAsWin32s", System::Win95Old, kNone, {kWin32s}, kDiskCluster, false, false, "version disk"},
    {"Win95OldDiskQueryFails", System::Win95Old, kDiskFails, {kDiskFailed}, kEarlierCluster, false, false,
     "version disk"},
    // Win32s: cluster size only, then its message.
    {"Win32s", System::Win32s, kNone, {kWin32s}, kDiskCluster, false, false, "version disk"},
    {"Win32sDiskQueryFails", System::Win32s, kDiskFails, {kDiskFailed}, kEarlierCluster, false, false,
     "version disk"},
    {"Win32sNeverLoadsTheLibrary", System::Win32s, kLibraryMissing, {kWin32s}, kDiskCluster, false, false,
     "version disk"},
    // NT before 4: nothing measured.
    {"Nt351", System::Nt351, kNone, {kNt351}, kEarlierCluster, false, false, "version"},
    {"Nt351NeverLoadsTheLibrary", System::Nt351, kLibraryMissing | kDiskFails, {kNt351}, kEarlierCluster, false,
     false, "version"},
    // A failed version query goes on as NT 4 and later, after its message.
    {"VersionFails", System::VersionFails, kNone, {kVersion}, kDiskCluster, true, true, kN},
    {"VersionFailsLibraryMissing", System::VersionFails, kLibraryMissing, {kVersion, kLoad}, kEarlierCluster, false,
     false, "version load"},
    {"VersionFailsDiskQueryFails", System::VersionFails, kDiskFails, {kVersion, kCluster32767}, 32767, true, true,
     kN},
    {"UnknownPlatformCountsAsNt4Plus", System::UnknownPlatform, kNone, {}, kDiskCluster, true, true, kN},
};

class QueryDiskSpaceTest : public testing::TestWithParam<Case> {};

TEST_P(QueryDiskSpaceTest, MessagesFieldsAndResult) {
    const Case& c = GetParam();
    RecordingUi ui;
    FakeSystemInfo system;
    Configure(system, c.system, c.faults);
    ScopedPlatform platform({.ui = &ui, .system = &system});
    CSetupData data;
    // Both fields start with recognisable old values, so that a run which leaves one alone can be
    // told from a run which writes it.
    data.m_nClusterSize = kEarlierCluster;
    data.m_strFreeSpace = kEarlierText;

    // The escaped literal is two backslashes and a slash, a root without a drive letter; the other
    // rows use drive C.
    const std::string root = (c.faults & kNetworkRoot) ? "\\\\/" : "C:/";
    const bool result = QueryDiskSpace(data, root);

    EXPECT_EQ(c.messages, ui.messages);
    EXPECT_EQ(c.cluster, data.m_nClusterSize);
    EXPECT_EQ(c.textRenewed ? kNewText : kEarlierText, data.m_strFreeSpace);
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(c.calls, Joined(system.calls));

    // 148 is the size of the ANSI version structure: five numbers of 4 bytes and a text of 128.
    // Each row starts with the version query, so this holds even where nothing else is asked.
    EXPECT_EQ(148u, system.versionSizeSent);
    // Whatever was asked, was asked with these names and this root.
    for (const auto& [asked, expected] : {std::pair{system.libraryNameAsked, std::string("Setup32.dll")},
                                          std::pair{system.exportNameAsked, std::string("GetFreeDiskSpace_Fat32")},
                                          std::pair{system.libraryRoot, root}, std::pair{system.diskRoot, root}}) {
        // An empty name or root means that the call was not made, as for NT 3.51, where the run
        // ends after the version query. Whether it should have been made is settled by the call
        // list above.
        if (!asked.empty()) {
            EXPECT_EQ(expected, asked);
        }
    }
    // Counts handles to the device still open. It must be 0 after a failed device call too, which
    // is why those rows also contain "close".
    EXPECT_EQ(0, system.devicesOpen);
}

// The row's name becomes part of the test name, so it must be unique in the table and consist of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(EverySystem, QueryDiskSpaceTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// What GetVersionExA answers on current Windows: without a declaration of the supported
// systems in the manifest Windows 8 and later claim 6.2, with it they tell the truth (10.0 on
// Windows 10 and 11). Every answer must take the NT 4 and later measurement.
TEST(QueryDiskSpace, CurrentWindowsMeasuresAsNt4PlusWithOrWithoutTheVersionLie) {
    const OsVersionInfo answers[] = {
        {148, 6, 0, 6002, 2},   // Vista
        {148, 6, 1, 7601, 2},   // 7
        {148, 6, 2, 9200, 2},   // 8, and 8.1 to 11 without the declaration
        {148, 6, 3, 9600, 2},   // 8.1 declared
        {148, 10, 0, 19045, 2}, // 10 declared
        {148, 10, 0, 22631, 2}, // 11 declared
        {148, 10, 0, 26100, 2}, // 11 24H2 declared
    };
    // The fakes and the data are new in each round, so messages and calls of one version cannot
    // leak into the next. The trace names the failing answer, for example 6.2.9200.
    for (const OsVersionInfo& answer : answers) {
        SCOPED_TRACE(std::to_string(answer.majorVersion) + "." + std::to_string(answer.minorVersion) + "." +
                     std::to_string(answer.buildNumber));
        RecordingUi ui;
        FakeSystemInfo system;
        system.version = answer;
        ScopedPlatform platform({.ui = &ui, .system = &system});
        CSetupData data;
        EXPECT_TRUE(QueryDiskSpace(data, "C:/"));
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(kDiskCluster, data.m_nClusterSize);
        EXPECT_EQ("version load export text disk", Joined(system.calls));
    }
}

// Two runs share the same data and fake. The second must replace 4096 by 64 * 512 = 32768 and the
// old text by the new one, so nothing measured for the first drive may be kept.
TEST(QueryDiskSpace, SecondRunOnAnotherDriveRenewsBothFieldsAndLoadsAgain) {
    RecordingUi ui;
    FakeSystemInfo system;
    ScopedPlatform platform({.ui = &ui, .system = &system});
    CSetupData data;

    ASSERT_TRUE(QueryDiskSpace(data, "C:/"));
    EXPECT_EQ(kDiskCluster, data.m_nClusterSize);
    EXPECT_EQ("500 K frei", data.m_strFreeSpace);

    system.sectorsPerCluster = 64;
    system.libraryText = "42 K frei";
    ASSERT_TRUE(QueryDiskSpace(data, "D:/"));
    EXPECT_EQ(64 * 512, data.m_nClusterSize);
    EXPECT_EQ("42 K frei", data.m_strFreeSpace);
    EXPECT_EQ("D:/", system.libraryRoot);
    EXPECT_EQ("D:/", system.diskRoot);
    // The call log runs on over both queries; two loads prove that the library is loaded anew and
    // not kept from the first run.
    EXPECT_EQ(2, std::count(system.calls.begin(), system.calls.end(), "load"));
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace setup
