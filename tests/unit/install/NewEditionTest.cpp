// A new edition installed over the old one in the same folder: unchanged files are left,
// changed ones copied again, and the files the medium dropped removed while they are still
// as the record knows them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "support/InstallScope.h"
#include "drive/ScanDatasetSize.h"
#include "install/CopyEngine.h"
#include "install/StockRecord.h"
#include "support/FakeFileSystem.h"
#include "support/MemoryRegistry.h"
#include "support/RecordingEvents.h"

namespace setup::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

const char kStockKey[] = "SOFTWARE\\Kelvaro\\Version 2.0\\";

// A new edition installed over the old one in the same folder.
class NewEditionTest : public ::testing::TestWithParam<int> {
protected:
    NewEditionTest() {
        scope.data.m_pEvents = &events;
        scope.data.m_strSourceDir = "D:\\";
        scope.data.SetTargetPath("C:\\Dorv");
        scope.data.m_copySettings.threads = GetParam();
        fs.AddDirectory("C:\\");
        fs.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "database");
        fs.AddFile("D:\\Dorv\\Alpha\\same.dat", "same");
        fs.AddFile("D:\\Dorv\\Alpha\\changed.dat", "old");
        fs.AddFile("D:\\Dorv\\Alpha\\dropped.dat", "dropped");
        fs.AddFile("D:\\Dorv\\Alpha\\Sub\\gone.dat", "gone");
        fs.AddFile("D:\\Dorv\\Alpha\\Sub\\kept.dat", "kept");
        fs.AddFile("D:\\Dorv\\Alpha\\userchanged.dat", "as shipped");
        scope.AddStock("Alpha", "Alpha", 1, true, 0);
    }

    int Install() {
        events.events.clear();
        fs.copies.clear();
        CDataset& alpha = *scope.data.m_datasets.front();
        EXPECT_TRUE(ScanDatasetSize(scope.data, alpha));
        CCopyEngine engine(scope.page, scope.fs);
        return engine.CopySelectedDatasets();
    }

    // The second edition: changed.dat changed, dropped.dat, Sub\gone.dat and
    // userchanged.dat dropped, new.dat new.
    void NewEdition() {
        fs.AddFile("D:\\Dorv\\Alpha\\changed.dat", "new contents");
        fs.Remove("D:\\Dorv\\Alpha\\dropped.dat");
        fs.Remove("D:\\Dorv\\Alpha\\Sub\\gone.dat");
        fs.Remove("D:\\Dorv\\Alpha\\userchanged.dat");
        fs.AddFile("D:\\Dorv\\Alpha\\new.dat", "new");
        // Meanwhile the user added a file and changed one of the installation.
        fs.AddFile("C:\\Dorv\\Alpha\\mine.dat", "mine");
        fs.AddFile("C:\\Dorv\\Alpha\\userchanged.dat", "changed by the user");
    }

    StockRecord Record() {
        StockRecord record;
        std::string problem;
        EXPECT_EQ(RecordRead::kRead, ReadStockRecord("Alpha", record, problem)) << problem;
        return record;
    }

    FakeFileSystem fs;
    MemoryRegistry registry;
    InstallScope scope{fs, registry};
    RecordingEvents events;
};

std::vector<std::string> Paths(const StockRecord& record) {
    std::vector<std::string> paths;
    for (const RecordedFile& file : record.files) paths.push_back(file.path);
    return paths;
}

TEST_P(NewEditionTest, LeavesUnchangedFilesCopiesTheRestAndRemovesWhatTheMediumDropped) {
    ASSERT_EQ(COPY_DONE, Install());
    NewEdition();

    ASSERT_EQ(COPY_DONE, Install());
    EXPECT_THAT(fs.CopiedSources(), UnorderedElementsAre("D:\\Dorv\\Dorv_cbp.mdw", "D:\\Dorv\\Alpha\\changed.dat",
                                                         "D:\\Dorv\\Alpha\\new.dat"));
    EXPECT_EQ("new contents", fs.Find("C:\\Dorv\\Alpha\\changed.dat")->data);
    EXPECT_TRUE(fs.IsFile("C:\\Dorv\\Alpha\\same.dat"));
    EXPECT_TRUE(fs.IsFile("C:\\Dorv\\Alpha\\Sub\\kept.dat"));
    EXPECT_FALSE(fs.Find("C:\\Dorv\\Alpha\\dropped.dat"));
    EXPECT_FALSE(fs.Find("C:\\Dorv\\Alpha\\Sub\\gone.dat"));
    EXPECT_EQ("mine", fs.Find("C:\\Dorv\\Alpha\\mine.dat")->data) << "a file the user added stays";
    EXPECT_EQ("changed by the user", fs.Find("C:\\Dorv\\Alpha\\userchanged.dat")->data)
        << "a file changed since the installation stays";
    EXPECT_THAT(events.events,
                ElementsAre("start Alpha", "removed C:\\Dorv\\Alpha\\dropped.dat", "removed C:\\Dorv\\Alpha\\Sub\\gone.dat",
                            "stock Alpha copied 2 unchanged 2 removed 2 failed 0", "end 0"));
    // The record lists what the installation holds now, and nothing of the user's.
    EXPECT_THAT(Paths(Record()),
                UnorderedElementsAre("same.dat", "changed.dat", "Sub\\kept.dat", "new.dat"));
    EXPECT_TRUE(registry.HasKey(std::string(kStockKey) + "Alpha")) << "a stock left wholly unchanged is registered";

    // A third run over an unchanged medium copies nothing of the stock and is still complete.
    ASSERT_EQ(COPY_DONE, Install());
    EXPECT_THAT(fs.CopiedSources(), ElementsAre("D:\\Dorv\\Dorv_cbp.mdw"));
    EXPECT_THAT(events.events, ElementsAre("start Alpha", "stock Alpha copied 0 unchanged 4 removed 0 failed 0", "end 0"));
    // A file left unchanged keeps the fingerprint of its content.
    for (const RecordedFile& file : Record().files)
        EXPECT_EQ(FingerprintOf(fs.Find("C:\\Dorv\\Alpha\\" + file.path)->data), file.fingerprint) << file.path;
}

// A file the user edited while keeping its size and time (a tool that restores times) is
// told apart by its content: the new edition that drops it leaves it, and names it; a
// record of an earlier version, without fingerprints, decides by size and time as before.
TEST_P(NewEditionTest, ADroppedFileEditedWithTheSameSizeAndTimeStays) {
    struct Case {
        const char* name;
        bool fingerprints;
        bool stays;
    };
    for (const Case& c : {Case{"fingerprints", true, true}, Case{"earlier record", false, false}}) {
        SCOPED_TRACE(c.name);
        fs.Remove("C:\\Dorv");
        fs.AddFile("D:\\Dorv\\Alpha\\dropped.dat", "dropped");
        ASSERT_EQ(COPY_DONE, Install());
        if (!c.fingerprints) {
            StockRecord record = Record();
            for (RecordedFile& file : record.files) file.fingerprint.reset();
            ASSERT_TRUE(WriteStockRecord(record));
        }
        const int64_t time = fs.Find("C:\\Dorv\\Alpha\\dropped.dat")->modified;
        fs.AddFile("C:\\Dorv\\Alpha\\dropped.dat", "DROPPED");
        fs.Touch("C:\\Dorv\\Alpha\\dropped.dat", time);
        fs.Remove("D:\\Dorv\\Alpha\\dropped.dat");
        ASSERT_EQ(COPY_DONE, Install());
        EXPECT_EQ(c.stays, fs.Find("C:\\Dorv\\Alpha\\dropped.dat") != nullptr);
        EXPECT_EQ(c.stays, std::count(events.events.begin(), events.events.end(), "kept C:\\Dorv\\Alpha\\dropped.dat") == 1)
            << ::testing::PrintToString(events.events);
    }
}

TEST_P(NewEditionTest, AnInstalledCopyChangedSinceIsCopiedAgain) {
    ASSERT_EQ(COPY_DONE, Install());
    fs.Touch("C:\\Dorv\\Alpha\\same.dat", 42);  // same size, another time
    ASSERT_EQ(COPY_DONE, Install());
    EXPECT_THAT(fs.CopiedSources(), UnorderedElementsAre("D:\\Dorv\\Dorv_cbp.mdw", "D:\\Dorv\\Alpha\\same.dat"));
}

TEST_P(NewEditionTest, CopyAllCopiesEveryFileAndStillRemovesDroppedOnes) {
    ASSERT_EQ(COPY_DONE, Install());
    NewEdition();
    scope.data.m_copySettings.copyAll = true;
    ASSERT_EQ(COPY_DONE, Install());
    EXPECT_EQ(5u, fs.CopiedSources().size());  // the database and all four files
    EXPECT_FALSE(fs.Find("C:\\Dorv\\Alpha\\dropped.dat"));
}

// Without a record that names this very folder, nothing is left and nothing removed. A
// record of another folder means a whole copy; a broken one proves nothing either way, so
// the stock's folder stays as it is, named, and counts as not copied.
TEST_P(NewEditionTest, RecordOfAnotherFolderMeansAWholeCopyABrokenOneLeavesTheFolder) {
    struct Case {
        std::string record;
        bool wholeCopy;
    };
    for (const Case& c : {Case{"DORV-Dateiliste 1\r\nOrdner=C:\\Anders\\Alpha\r\n", true}, Case{"kaputt", false}}) {
        const std::string& record = c.record;
        SCOPED_TRACE(record);
        ASSERT_EQ(COPY_DONE, Install());
        fs.AddFile("C:\\Anders\\Alpha\\x", "");
        fs.AddFile("C:\\ProgramData\\Kelvaro\\Dateilisten\\Alpha.txt",
                   record + "Datei=4\t" + std::to_string(fs.Find("C:\\Dorv\\Alpha\\same.dat")->modified) +
                       "\tsame.dat\r\nDatei=7\t1\tdropped.dat\r\n");
        fs.AddFile("C:\\Dorv\\Alpha\\dropped.dat", "dropped");
        fs.Touch("C:\\Dorv\\Alpha\\dropped.dat", 1);
        fs.Remove("D:\\Dorv\\Alpha\\dropped.dat");
        ASSERT_EQ(COPY_DONE, Install());
        const std::vector<std::string> copied = fs.CopiedSources();
        EXPECT_EQ(c.wholeCopy, std::count(copied.begin(), copied.end(), "D:\\Dorv\\Alpha\\same.dat") == 1)
            << ::testing::PrintToString(copied);
        const std::vector<std::string> happened = events.events;
        EXPECT_EQ(c.wholeCopy ? 0 : 1, std::count(happened.begin(), happened.end(), "failed D:\\Dorv\\Alpha"))
            << ::testing::PrintToString(happened);
        if (!c.wholeCopy) {
            EXPECT_TRUE(std::none_of(copied.begin(), copied.end(),
                                     [](const std::string& from) { return from.starts_with("D:\\Dorv\\Alpha\\"); }))
                << "copied into a folder whose record proves nothing";
            // The broken record stays for whoever looks into it.
            EXPECT_EQ(record, fs.Find("C:\\ProgramData\\Kelvaro\\Dateilisten\\Alpha.txt")->data.substr(0, record.size()));
        }
        EXPECT_TRUE(fs.IsFile("C:\\Dorv\\Alpha\\dropped.dat")) << "removed on a record it cannot trust";
        fs.AddFile("D:\\Dorv\\Alpha\\dropped.dat", "dropped");
    }
}

// A folder of the installation replaced by a link is not gone through to remove a file.
TEST_P(NewEditionTest, DroppedFileBehindALinkedFolderStays) {
    ASSERT_EQ(COPY_DONE, Install());
    fs.Remove("D:\\Dorv\\Alpha\\Sub\\gone.dat");
    fs.Remove("C:\\Dorv\\Alpha\\Sub");
    fs.AddDirectoryLink("C:\\Dorv\\Alpha\\Sub");
    ASSERT_EQ(COPY_DONE, Install());
    std::vector<std::string> deleted = fs.PathsOf(FakeFileSystem::Call::kDelete);
    std::erase_if(deleted, [](const std::string& path) { return path.ends_with(".journal"); });
    EXPECT_THAT(deleted, IsEmpty()) << "only the journals, folded into the records, go";
}

INSTANTIATE_TEST_SUITE_P(OneOrSeveral, NewEditionTest, ::testing::Values(1, 4));

}  // namespace
}  // namespace setup::test
