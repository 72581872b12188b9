// The most room a stock's copy holds at once, for the order and number of files in flight.
#include <gtest/gtest.h>

#include <vector>

#include "install/CopySpace.h"

namespace setup::test {
namespace {

constexpr int64_t K4 = 4096;

CopySpaceStep Written(uint64_t size, uint64_t replaced = 0) { return CopySpaceStep{true, size, replaced}; }
CopySpaceStep Left() { return CopySpaceStep{}; }

struct PeakCase {
    const char* name;
    std::vector<CopySpaceStep> steps;
    int64_t cluster;
    int threads;
    int64_t peak;
};

class CopyPeak : public ::testing::TestWithParam<PeakCase> {};

TEST_P(CopyPeak, IsTheMostHeldAtOnce) {
    const PeakCase& c = GetParam();
    EXPECT_EQ(c.peak, CopyPeakBytes(c.steps, c.cluster, c.threads));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyPeak,
    ::testing::Values(
        PeakCase{"NothingToCopy", {}, K4, 4, 0},
        PeakCase{"EverythingLeft", {Left(), Left()}, K4, 1, 0},
        // New files: each rounded as the size scan rounds, all of them in the end.
        PeakCase{"NewFilesAddUp", {Written(0), Written(4095), Written(4096)}, K4, 1, 4 * K4},
        // A file rewritten at its size holds both copies while in flight.
        PeakCase{"ReplacingHoldsBothWhileInFlight", {Written(8192, 8192)}, K4, 1, 3 * K4},
        // The old file frees the whole clusters it filled, no more.
        PeakCase{"ReplacedFileFreesItsWholeClusters", {Written(100, 3 * K4 - 1), Written(8 * K4)}, K4, 1, 8 * K4},
        // Room freed by a file that became smaller serves the files after it, one at a time...
        PeakCase{"ShrunkFileMakesRoomForTheNext", {Written(100, 10 * K4), Written(5 * K4)}, K4, 1, K4},
        // ... but not those in flight beside it.
        PeakCase{"ShrunkFileDoesNotServeThoseBesideIt", {Written(100, 10 * K4), Written(5 * K4)}, K4, 2, 7 * K4},
        // Growth first, room freed later: the peak comes before the room is back.
        PeakCase{"GrowthBeforeShrinking", {Written(5 * K4), Written(100, 10 * K4)}, K4, 1, 7 * K4},
        // A file left as it is takes a place among those in flight and no room.
        PeakCase{"LeftFilesTakeAPlaceInFlight", {Written(K4), Left(), Written(K4)}, K4, 2, 4 * K4},
        PeakCase{"EightInFlight", {Written(K4, K4), Written(K4, K4), Written(K4, K4), Written(K4, K4)}, K4, 8, 8 * K4},
        PeakCase{"OneInFlight", {Written(K4, K4), Written(K4, K4), Written(K4, K4), Written(K4, K4)}, K4, 1, 5 * K4},
        // A folder the copy makes takes a cluster from then on.
        PeakCase{"FoldersMadeTakeAClusterEach", {CopySpaceStep{true, 100, 0, 2}, Written(100, K4)}, K4, 1, 4 * K4},
        // No cluster size measured: the size scan's assumption of 32 K.
        PeakCase{"UnmeasuredClusterSize", {Written(1)}, 0, 1, 32768}),
    [](const ::testing::TestParamInfo<PeakCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace setup::test
