/*
 * Checks the size scan on a tree held in memory: how file lengths are rounded to clusters, which
 * folders are searched, and what is counted when a folder is empty, absent, linked or unreadable.
 * The fixture installs one fake file system in four roles of the platform and keeps size and
 * count, which the scan adds to instead of setting. Tests fill the tree first, then call Scan and
 * compare the totals and, where it matters, the logged searches.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drive/ScanDatasetSize.h"
#include "model/SetupData.h"
#include "platform/Platform.h"
#include "support/FakeFileSystem.h"

namespace setup {
namespace {

using test::FakeFileSystem;
using Call = FakeFileSystem::Call;

const std::string kStock = "X:\\Dorv\\Stock";
const std::string kPattern = kStock + "\\*.*";

class ScanDatasetSizeTest : public testing::Test {
protected:
    // Must be declared before platform, which takes its address: members are built in this order
    // and destroyed in reverse.
    FakeFileSystem fs;
    ScopedPlatform platform{Platform{.fs = &fs, .records = &fs, .locks = &fs, .queries = &fs}};
    CSetupData data;
    int64_t size = 0;
    int32_t count = 0;

    bool Scan() { return ScanDatasetSize(data, kPattern, size, count); }
};

// The expected figure is (length / cluster + 1) * cluster with whole-number division. 4095 bytes
// at 4096 give 1 cluster, 4096 bytes already give 2 and so 8192, and an empty file still takes 1.
// With the size -4096, 32768 is used: 40000 bytes make 2 clusters, 65536.
TEST_F(ScanDatasetSizeTest, EveryFileTakesTheClustersItFillsPlusOne) {
    const struct {
        int32_t cluster;
        uint64_t length;
        int64_t counted;
    } cases[] = {
        {4096, 0, 4096},       {4096, 4095, 4096}, {4096, 4096, 8192}, {4096, 4097, 8192},
        {512, 512, 1024},      {32768, 1, 32768},
        // A file of 4 GiB and more is counted with its full length.
        {4096, (5ull << 30) + 1, (5ll << 30) + 4096},
        // No cluster size measured (0) or a nonsensical one: 32768 is assumed.
        {0, 1, 32768},         {-4096, 40000, 65536},
    };
    for (const auto& c : cases) {
        FakeFileSystem tree;
        tree.AddFileOfSize(kStock + "\\f.dat", c.length);
        // Takes the place of the fixture's platform until the end of the round, so Scan sees a
        // tree with just this one file.
        ScopedPlatform scoped(Platform{.fs = &tree, .records = &tree, .locks = &tree, .queries = &tree});
        data.m_nClusterSize = c.cluster;
        size = 0;
        count = 0;
        EXPECT_TRUE(Scan());
        EXPECT_EQ(c.counted, size) << "cluster " << c.cluster << ", length " << c.length;
        EXPECT_EQ(1, count);
    }
}

// With one folder searched at a time the walk is depth first; with several the same folders
// are searched, each once, and the figures are the same.
TEST_F(ScanDatasetSizeTest, NestedDirectoriesAddOnlyTheirFiles) {
    fs.AddFileOfSize(kStock + "\\a", 100);
    fs.AddDirectory(kStock + "\\One");
    fs.AddFileOfSize(kStock + "\\b", 100);  // after the subdirectory: the parent's entries go on
    fs.AddFileOfSize(kStock + "\\One\\c", 100);
    fs.AddDirectory(kStock + "\\One\\Two");
    fs.AddDirectory(kStock + "\\One\\Empty");
    for (const char* name : {"d", "e", "f"}) fs.AddFileOfSize(kStock + "\\One\\Two\\" + name, 100);
    fs.AddDirectory(kStock + "\\One\\Two\\Three");
    for (const char* name : {"g", "h", "i", "j"}) fs.AddFileOfSize(kStock + "\\One\\Two\\Three\\" + name, 100);
    // The two subfolders of One are searched in the order they were added, and Two is finished,
    // with Three below it, before Empty begins.
    const std::vector<std::string> depthFirst{kPattern, kStock + "\\One\\*.*", kStock + "\\One\\Two\\*.*",
                                              kStock + "\\One\\Two\\Three\\*.*", kStock + "\\One\\Empty\\*.*"};

    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        CSetupData scanning;
        scanning.m_nClusterSize = 2048;
        scanning.m_copySettings.threads = threads;
        fs.log.clear();
        size = 0;
        count = 0;
        EXPECT_TRUE(ScanDatasetSize(scanning, kPattern, size, count));
        // Ten files of 100 bytes take one cluster of 2048 each; the five folders themselves add
        // nothing to size or count.
        EXPECT_EQ(20480, size);
        EXPECT_EQ(10, count);
        std::vector<std::string> searched;
        // Cuts the leading "find " from the log entry, leaving the search pattern.
        for (const std::string& call : fs.log) searched.push_back(call.substr(std::string("find ").size()));
        if (threads == 1) {
            EXPECT_EQ(depthFirst, searched);
        } else {
            // With four threads the order of the searches is not fixed, so the list is compared as
            // a set in which a folder searched twice would still show.
            EXPECT_THAT(searched, ::testing::UnorderedElementsAreArray(depthFirst));
        }
    }
}

TEST_F(ScanDatasetSizeTest, AddsToWhatTheCallerHolds) {
    data.m_nClusterSize = 512;
    fs.AddFileOfSize(kStock + "\\a", 10);
    size = 1000;
    count = 3;
    EXPECT_TRUE(Scan());
    // One cluster of 512 on top of the 1000 already there. Callers that want the figures of one
    // tree must clear both variables first.
    EXPECT_EQ(1512, size);
    EXPECT_EQ(4, count);
}

TEST_F(ScanDatasetSizeTest, EmptyDirectoryIsFoundWithNothingInIt) {
    data.m_nClusterSize = 4096;
    fs.AddDirectory(kStock);
    EXPECT_TRUE(Scan());
    EXPECT_EQ(0, size);
    EXPECT_EQ(0, count);
}

TEST_F(ScanDatasetSizeTest, MissingDirectoryIsNotFoundAndChangesNothing) {
    data.m_nClusterSize = 4096;
    size = 7;
    count = 3;
    EXPECT_FALSE(Scan());
    EXPECT_EQ(7, size);
    EXPECT_EQ(3, count);
}

TEST_F(ScanDatasetSizeTest, LinkedAndUnreadableSubdirectoriesAddNothing) {
    data.m_nClusterSize = 4096;
    fs.AddFileOfSize(kStock + "\\a", 1);
    fs.AddDirectoryLink(kStock + "\\Loop");
    fs.AddDirectory(kStock + "\\Locked");
    fs.AddFileOfSize(kStock + "\\Locked\\secret", 1);
    fs.Fail(Call::kFind, kStock + "\\Locked\\*.*");
    fs.AddFileOfSize(kStock + "\\b", 1);

    EXPECT_TRUE(Scan());
    EXPECT_EQ(8192, size);
    EXPECT_EQ(2, count);
    // The link is not searched at all, whereas the locked folder is tried once and its failure
    // leaves the overall result true. The two readable files make 2 * 4096 = 8192.
    EXPECT_EQ((std::vector<std::string>{kPattern, kStock + "\\Locked\\*.*"}), fs.PathsOf(Call::kFind));
}

// A listing that fails part-way counts nothing of what it listed: a subfolder adds nothing
// (and its own subfolders are not searched), a stock's folder is not found.
TEST_F(ScanDatasetSizeTest, AListingThatFailsPartWayIsUnreadableNotSmaller) {
    data.m_nClusterSize = 4096;
    fs.AddFileOfSize(kStock + "\\a", 1);
    fs.AddFileOfSize(kStock + "\\Part\\one", 1);
    fs.AddFileOfSize(kStock + "\\Part\\Deeper\\two", 1);
    fs.AddFileOfSize(kStock + "\\Part\\three", 1);
    // The listing breaks off after two entries, by which time "one" and "Deeper" have been seen.
    // Neither may have an effect: the file is not counted and the folder is not searched.
    fs.FailListingAfter(kStock + "\\Part", 2);
    EXPECT_TRUE(Scan());
    EXPECT_EQ(4096, size);
    EXPECT_EQ(1, count);
    EXPECT_EQ((std::vector<std::string>{kPattern, kStock + "\\Part\\*.*"}), fs.PathsOf(Call::kFind));

    // Now the starting folder itself breaks off after one entry. That gives false, and the
    // caller's 7 and 3 stay as they were, like for a missing folder.
    fs.FailListingAfter(kStock, 1);
    size = 7;
    count = 3;
    EXPECT_FALSE(Scan());
    EXPECT_EQ(7, size);
    EXPECT_EQ(3, count);
}

}  // namespace
}  // namespace setup
