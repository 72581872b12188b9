/*
 * Checks how SelectAllDatasets measures the stocks of the source medium and selects those whose
 * folder it finds. The function takes no arguments, so the fixture hands it the data through the
 * global g_pSetupData and the files through the installed platform. Each test adds stocks and
 * files, runs the function and reads size in kilobytes, file count and selection back from the
 * same dataset objects. Size and count start with leftovers, so a value that is not renewed stands
 * out.
 */
#include <gtest/gtest.h>

#include "model/SetupData.h"
#include "platform/Platform.h"
#include "drive/SelectAllDatasets.h"
#include "support/FakeFileSystem.h"

namespace setup {
namespace {

using test::FakeFileSystem;

class SelectAllDatasetsTest : public testing::Test {
protected:
    FakeFileSystem fs;
    ScopedPlatform platform{Platform{.fs = &fs, .records = &fs, .locks = &fs, .queries = &fs}};
    CSetupData data;

    // The global points to a member of the fixture, so it is set here for each test and cleared
    // again in the destructor before that member is gone.
    SelectAllDatasetsTest() {
        g_pSetupData = &data;
        data.m_strSourceDir = "D:\\MEDIUM\\";
    }
    ~SelectAllDatasetsTest() override {
        data.DestroyDatasets();
        g_pSetupData = nullptr;
    }
    // The list holds the raw pointer, and the fixture leaves its release to DestroyDatasets. The
    // returned reference must not be used after that call.
    CDataset& Add(const std::string& section, int32_t stockNumber) {
        auto* dataset = new CDataset;
        dataset->m_strSection = section;
        dataset->m_nStockNumber = stockNumber;
        // What an earlier measurement may have left behind.
        dataset->m_nSize = 99;
        dataset->m_nFileCount = 9;
        data.m_datasets.push_back(dataset);
        return *dataset;
    }
    // Has to match the folder the function builds: source directory, "Dorv" and the section of the
    // stock.
    std::string StockDir(const std::string& section) { return "D:\\MEDIUM\\Dorv\\" + section; }
};

TEST_F(SelectAllDatasetsTest, MeasuresAndSelectsEveryStockThatHasData) {
    data.m_nClusterSize = 32768;
    CDataset& withData = Add("Norholz", 11);
    fs.AddFileOfSize(StockDir("Norholz") + "\\a.dat", 1);
    fs.AddFileOfSize(StockDir("Norholz") + "\\b.dat", 40000);
    // Stock number 0 takes a stock out of the measurement although its folder has a file: the
    // leftovers 99 and 9 stay, and no search is made for it.
    CDataset& noNumber = Add("Muster", 0);
    fs.AddFileOfSize(StockDir("Muster") + "\\x.dat", 1);
    CDataset& missing = Add("Fehlt", 12);
    CDataset& missingButChosen = Add("AuchWeg", 13);
    missingButChosen.m_bSelected = 1;
    CDataset& empty = Add("Leer", 14);
    fs.AddDirectory(StockDir("Leer"));

    SelectAllDatasets();

    EXPECT_EQ(1, withData.m_bSelected);
    // 1 byte takes one cluster of 32768 and 40000 bytes take two, together 98304 bytes or 96 KB.
    EXPECT_EQ((32768 + 65536) / 1024, withData.m_nSize);
    EXPECT_EQ(2, withData.m_nFileCount);

    EXPECT_EQ(0, noNumber.m_bSelected);  // untouched
    EXPECT_EQ(99, noNumber.m_nSize);
    EXPECT_EQ(9, noNumber.m_nFileCount);

    EXPECT_EQ(0, missing.m_bSelected);
    EXPECT_EQ(0, missing.m_nSize);
    EXPECT_EQ(0, missing.m_nFileCount);

    EXPECT_EQ(1, missingButChosen.m_bSelected);  // an earlier choice stays
    EXPECT_EQ(0, missingButChosen.m_nSize);
    EXPECT_EQ(0, missingButChosen.m_nFileCount);

    // A folder that exists without files is selected, in contrast to a missing one, even though
    // both end with size 0 and count 0.
    EXPECT_EQ(1, empty.m_bSelected);
    EXPECT_EQ(0, empty.m_nSize);
    EXPECT_EQ(0, empty.m_nFileCount);

    EXPECT_EQ((std::vector<std::string>{StockDir("Norholz") + "\\*.*", StockDir("Fehlt") + "\\*.*",
                                        StockDir("AuchWeg") + "\\*.*", StockDir("Leer") + "\\*.*"}),
              fs.PathsOf(FakeFileSystem::Call::kFind));
}

TEST_F(SelectAllDatasetsTest, SizesAreKilobytesRoundedDown) {
    // The cluster total is formed first and then divided by 1024: 1500 bytes at 1000 give 2000
    // bytes and so 1 KB, while 1 byte gives 1000 and so 0. The last row is 6 GiB plus one cluster,
    // 6291456 + 4 KB, and needs a total wider than 32 bits.
    const struct {
        int32_t cluster;
        uint64_t length;
        int64_t kilobytes;
    } cases[] = {{512, 512, 1}, {32768, 1, 32}, {1000, 1, 0}, {1000, 1500, 1}, {4096, 3ull << 31, 6291460}};
    for (const auto& c : cases) {
        // Drops the stock of the previous round, which would otherwise be measured again beside
        // the new one.
        data.DestroyDatasets();
        FakeFileSystem tree;
        ScopedPlatform scoped(Platform{.fs = &tree, .records = &tree, .locks = &tree, .queries = &tree});
        tree.AddFileOfSize(StockDir("S") + "\\f", c.length);
        CDataset& stock = Add("S", 1);
        data.m_nClusterSize = c.cluster;
        SelectAllDatasets();
        EXPECT_EQ(c.kilobytes, stock.m_nSize) << c.cluster << " " << c.length;
    }
}

TEST_F(SelectAllDatasetsTest, RunsAgainFromZeroWithTheLatestClusterSize) {
    CDataset& stock = Add("S", 1);
    fs.AddFileOfSize(StockDir("S") + "\\f", 100);
    data.m_nClusterSize = 2048;
    SelectAllDatasets();
    EXPECT_EQ(2, stock.m_nSize);
    data.m_nClusterSize = 8192;
    SelectAllDatasets();
    EXPECT_EQ(8, stock.m_nSize);
    // A count of 2 here would mean that the second run had added to the first instead of starting
    // from zero.
    EXPECT_EQ(1, stock.m_nFileCount);
}

}  // namespace
}  // namespace setup
