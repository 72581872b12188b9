// A new edition deletes only on a positive view of the medium: a folder whose listing fails
// part-way is unreadable, never empty, and a stock's folder without files is a fault of the
// medium. Where an entry changed its kind, the old one makes room only when it is the
// installation's and unchanged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "support/InstallScope.h"
#include "drive/ScanDatasetSize.h"
#include "install/CopyEngine.h"
#include "install/StockRecord.h"
#include "support/FakeFileSystem.h"
#include "support/MemoryRegistry.h"

namespace setup::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

const char kStockKey[] = "SOFTWARE\\Kelvaro\\Version 2.0\\Alpha";

class Events : public IRunEvents {
public:
    std::vector<std::string> events;
    void FileCopyFailed(const std::string& path) override { events.push_back("failed " + path); }
    void DroppedFileRemoved(const std::string& path) override { events.push_back("removed " + path); }
};

std::string FailedMessage(const std::string& source) {
    return "Kopieren der Datei \"" + source + "\" fehlgeschlagen!\nVorgang wird fortgeführt.";
}

class NewEditionView : public ::testing::TestWithParam<int> {
protected:
    NewEditionView() {
        scope.data.m_pEvents = &events;
        scope.data.m_strSourceDir = "D:\\";
        scope.data.SetTargetPath("C:\\Dorv");
        scope.data.m_copySettings.threads = GetParam();
        fs.AddDirectory("C:\\");
        fs.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "database");
        fs.AddFile("D:\\Dorv\\Alpha\\a.dat", "a");
        fs.AddFile("D:\\Dorv\\Alpha\\b.dat", "b");
        fs.AddFile("D:\\Dorv\\Alpha\\Sub\\s1.dat", "s1");
        fs.AddFile("D:\\Dorv\\Alpha\\Sub\\s2.dat", "s2");
        fs.AddFile("D:\\Dorv\\Alpha\\Sub\\s3.dat", "s3");
        fs.AddFile("D:\\Dorv\\Beta\\b1.dat", "b1");
        scope.AddStock("Alpha", "Alpha", 1, true, 0);
        scope.AddStock("Beta", "Beta", 2, true, 0);
    }

    // Measures the stocks as the selection page does and copies them; what the file system,
    // the user and the registry saw is then kept from this run alone.
    int Install() {
        events.events.clear();
        deletedBefore = fs.PathsOf(FakeFileSystem::Call::kDelete).size();
        messagesBefore = scope.ui.Messages().size();
        scope.reg.log.clear();
        for (CDataset* stock : scope.data.m_datasets) ScanDatasetSize(scope.data, *stock);
        CCopyEngine engine(scope.page, scope.fs);
        return engine.CopySelectedDatasets();
    }

    // What this run deleted of the installation (the run's own journals in the records
    // folder are no part of it).
    std::vector<std::string> Deleted() const {
        const std::vector<std::string> all = fs.PathsOf(FakeFileSystem::Call::kDelete);
        std::vector<std::string> installed;
        for (auto path = all.begin() + static_cast<std::ptrdiff_t>(deletedBefore); path != all.end(); ++path)
            if (path->rfind("C:\\Dorv\\", 0) == 0) installed.push_back(*path);
        return installed;
    }
    std::vector<std::string> Messages() const {
        const std::vector<std::string>& all = scope.ui.Messages();
        return {all.begin() + static_cast<std::ptrdiff_t>(messagesBefore), all.end()};
    }
    size_t deletedBefore = 0;
    size_t messagesBefore = 0;

    std::vector<std::string> Recorded() {
        StockRecord record;
        std::string problem;
        EXPECT_EQ(RecordRead::kRead, ReadStockRecord("Alpha", record, problem)) << problem;
        std::vector<std::string> paths;
        for (const RecordedFile& file : record.files) paths.push_back(file.path);
        return paths;
    }

    FakeFileSystem fs;
    MemoryRegistry registry;
    InstallScope scope{fs, registry};
    Events events;
};

// A listing that fails part-way, at a subfolder or the stock's own folder, with b.dat
// dropped by the new edition: nothing is removed, not even b.dat, and the folder is
// reported as not copied.
TEST_P(NewEditionView, AListingThatFailsPartWayRemovesNothing) {
    const struct {
        const char* name;
        const char* folder;  // whose listing fails after one entry
        int code;
        std::vector<std::string> messages;
    } cases[] = {
        {"subfolder", "D:\\Dorv\\Alpha\\Sub", COPY_DONE, {FailedMessage("D:\\Dorv\\Alpha\\Sub")}},
        {"stock's folder", "D:\\Dorv\\Alpha", COPY_ABORTED, {"Kopiervorgang abgebrochen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(COPY_DONE, Install());
        fs.Remove("D:\\Dorv\\Alpha\\b.dat");
        fs.FailListingAfter(c.folder, 1);

        EXPECT_EQ(c.code, Install());
        EXPECT_THAT(Deleted(), IsEmpty());
        EXPECT_EQ(c.messages, Messages());
        for (const char* file : {"b.dat", "Sub\\s1.dat", "Sub\\s2.dat", "Sub\\s3.dat"})
            EXPECT_TRUE(fs.IsFile(std::string("C:\\Dorv\\Alpha\\") + file)) << file;
        EXPECT_THAT(Recorded(), UnorderedElementsAre("a.dat", "b.dat", "Sub\\s1.dat", "Sub\\s2.dat", "Sub\\s3.dat"))
            << "what stays stays recorded";

        // Once the medium lists again, the rerun removes what was dropped.
        fs.FailListingAfter(c.folder, 1000);
        EXPECT_EQ(COPY_DONE, Install());
        EXPECT_THAT(Deleted(), ElementsAre("C:\\Dorv\\Alpha\\b.dat"));
        fs.AddFile("D:\\Dorv\\Alpha\\b.dat", "b");
    }
}

// A first installation from such a medium is no clean one either.
TEST_P(NewEditionView, AFreshInstallationReportsTheFolderWhoseListingFailed) {
    fs.FailListingAfter("D:\\Dorv\\Alpha\\Sub", 2);
    EXPECT_EQ(COPY_DONE, Install());
    EXPECT_THAT(Messages(), ElementsAre(FailedMessage("D:\\Dorv\\Alpha\\Sub")));
    EXPECT_THAT(events.events, Contains("failed D:\\Dorv\\Alpha\\Sub"));
    EXPECT_EQ(1, scope.data.m_datasets.front()->m_nCopyFailures);
    EXPECT_FALSE(fs.Find("C:\\Dorv\\Alpha\\Sub\\s1.dat")) << "nothing of a part-listed folder is taken for all of it";
}

// The stock's folder on the medium without a file (empty, or only empty folders) while the
// installation has files: they stay, so do the record and the key, and the run tells.
TEST_P(NewEditionView, AStockFolderWithoutFilesKeepsTheInstallation) {
    for (const bool keepEmptyFolder : {false, true}) {
        SCOPED_TRACE(keepEmptyFolder ? "only an empty folder" : "empty");
        ASSERT_EQ(COPY_DONE, Install());
        const auto before = Recorded();
        ASSERT_EQ(5u, before.size());
        for (const char* file : {"a.dat", "b.dat", "Sub\\s1.dat", "Sub\\s2.dat", "Sub\\s3.dat"})
            fs.Remove(std::string("D:\\Dorv\\Alpha\\") + file);
        if (!keepEmptyFolder) fs.Remove("D:\\Dorv\\Alpha\\Sub");

        EXPECT_EQ(COPY_DONE, Install());
        EXPECT_THAT(Deleted(), IsEmpty());
        EXPECT_THAT(Messages(),
                    ElementsAre("Der Ordner \"D:\\Dorv\\Alpha\" enthält auf dem Medium keine Datei.\nDer installierte "
                                "Datenbestand Alpha bleibt, wie er ist."));
        EXPECT_THAT(events.events, ElementsAre("failed D:\\Dorv\\Alpha"));
        EXPECT_EQ(before, Recorded());
        EXPECT_TRUE(registry.HasKey(kStockKey));
        EXPECT_THAT(scope.reg.log, Not(Contains("create " + std::string(kStockKey)))) << "its values are not rewritten";
        for (const char* file : {"a.dat", "b.dat", "Sub\\s1.dat"})
            EXPECT_TRUE(fs.IsFile(std::string("C:\\Dorv\\Alpha\\") + file)) << file;

        for (const char* file : {"a.dat", "b.dat", "Sub\\s1.dat", "Sub\\s2.dat", "Sub\\s3.dat"})
            fs.AddFile(std::string("D:\\Dorv\\Alpha\\") + file, file);
    }
}

// A stock that never had files is no fault: an empty stock installs as an empty folder.
TEST_P(NewEditionView, AnEmptyStockWithoutAnEarlierInstallationIsNoFault) {
    for (const char* file : {"a.dat", "b.dat", "Sub\\s1.dat", "Sub\\s2.dat", "Sub\\s3.dat"})
        fs.Remove(std::string("D:\\Dorv\\Alpha\\") + file);
    EXPECT_EQ(COPY_DONE, Install());
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_THAT(events.events, IsEmpty());
    EXPECT_TRUE(registry.HasKey(kStockKey));
}

// A folder without files that cannot be put in place (a file of the user's stands there)
// has no file to report its failure: it is reported itself.
TEST_P(NewEditionView, AnEmptyFolderThatCannotBePlacedIsNamed) {
    ASSERT_EQ(COPY_DONE, Install());
    fs.AddFile("C:\\Dorv\\Alpha\\Leer", "the user's");
    fs.AddDirectory("D:\\Dorv\\Alpha\\Leer\\Innen");
    EXPECT_EQ(COPY_DONE, Install());
    EXPECT_THAT(Messages(), ElementsAre(FailedMessage("D:\\Dorv\\Alpha\\Leer")));
    EXPECT_EQ("the user's", fs.Find("C:\\Dorv\\Alpha\\Leer")->data);
    EXPECT_THAT(Deleted(), IsEmpty());
}

// A new edition in which entries changed their kind: Teil.dat was a file and is a folder,
// Ordner was a folder (with a folder in it) and is a file. The old entry makes room when it
// is the installation's and unchanged, and a rerun leaves everything as it is; otherwise
// the new one fails, named, and nothing in the way is deleted.
TEST_P(NewEditionView, AnEntryOfAnotherKindMakesRoomOnlyWhenItIsTheInstallations) {
    const struct {
        const char* name;
        std::function<void(FakeFileSystem&)> meanwhile;  // done to the installation
        bool fileGivesWay, folderGivesWay;
    } cases[] = {
        {"unchanged", [](FakeFileSystem&) {}, true, true},
        {"file changed by the user",
         [](FakeFileSystem& fs) { fs.AddFile("C:\\Dorv\\Alpha\\Teil.dat", "changed by the user"); }, false, true},
        {"user's file in the folder",
         [](FakeFileSystem& fs) { fs.AddFile("C:\\Dorv\\Alpha\\Ordner\\Tief\\mine.txt", "mine"); }, true, false},
        {"folder replaced by a link",
         [](FakeFileSystem& fs) {
             fs.Remove("C:\\Dorv\\Alpha\\Ordner");
             fs.AddDirectoryLink("C:\\Dorv\\Alpha\\Ordner");
         },
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFileSystem files;
        MemoryRegistry reg;
        InstallScope run{files, reg};
        run.data.m_strSourceDir = "D:\\";
        run.data.SetTargetPath("C:\\Dorv");
        run.data.m_copySettings.threads = GetParam();
        Events seen;
        run.data.m_pEvents = &seen;
        files.AddDirectory("C:\\");
        files.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "database");
        files.AddFile("D:\\Dorv\\Alpha\\a.dat", "a");
        files.AddFile("D:\\Dorv\\Alpha\\Teil.dat", "old file");
        files.AddFile("D:\\Dorv\\Alpha\\Ordner\\o1.dat", "o1");
        files.AddFile("D:\\Dorv\\Alpha\\Ordner\\Tief\\o2.dat", "o2");
        CDataset& alpha = run.AddStock("Alpha", "Alpha", 1, true, 0);
        const auto install = [&] {
            seen.events.clear();
            ScanDatasetSize(run.data, alpha);
            CCopyEngine engine(run.page, run.fs);
            return engine.CopySelectedDatasets();
        };
        ASSERT_EQ(COPY_DONE, install());
        files.Remove("D:\\Dorv\\Alpha\\Teil.dat");
        files.AddFile("D:\\Dorv\\Alpha\\Teil.dat\\neu.dat", "new in a folder");
        files.Remove("D:\\Dorv\\Alpha\\Ordner");
        files.AddFile("D:\\Dorv\\Alpha\\Ordner", "now a file");
        c.meanwhile(files);
        const size_t deletedBefore = files.PathsOf(FakeFileSystem::Call::kDelete).size();

        EXPECT_EQ(COPY_DONE, install());
        std::vector<std::string> expected;
        if (c.fileGivesWay) expected.push_back("removed C:\\Dorv\\Alpha\\Teil.dat");
        else expected.push_back("failed D:\\Dorv\\Alpha\\Teil.dat\\neu.dat");
        if (c.folderGivesWay) {
            expected.push_back("removed C:\\Dorv\\Alpha\\Ordner\\o1.dat");
            expected.push_back("removed C:\\Dorv\\Alpha\\Ordner\\Tief\\o2.dat");
        } else {
            expected.push_back("failed D:\\Dorv\\Alpha\\Ordner");
        }
        // A removal is made at once, a failure reported in the copies' order.
        EXPECT_THAT(seen.events, ::testing::UnorderedElementsAreArray(expected));
        EXPECT_EQ(c.fileGivesWay, files.IsFile("C:\\Dorv\\Alpha\\Teil.dat\\neu.dat"));
        EXPECT_EQ(c.folderGivesWay, files.IsFile("C:\\Dorv\\Alpha\\Ordner"));
        if (!c.fileGivesWay) {
            EXPECT_EQ("changed by the user", files.Find("C:\\Dorv\\Alpha\\Teil.dat")->data);
        }
        if (!c.folderGivesWay) {
            const std::vector<std::string> all = files.PathsOf(FakeFileSystem::Call::kDelete);
            for (size_t i = deletedBefore; i < all.size(); ++i)
                EXPECT_EQ(std::string::npos, all[i].find("\\Ordner")) << "deleted in the way: " << all[i];
        }
        if (c.folderGivesWay && c.fileGivesWay) {
            StockRecord record;
            std::string problem;
            ASSERT_EQ(RecordRead::kRead, ReadStockRecord("Alpha", record, problem)) << problem;
            std::vector<std::string> paths;
            for (const RecordedFile& file : record.files) paths.push_back(file.path);
            EXPECT_THAT(paths, UnorderedElementsAre("a.dat", "Teil.dat\\neu.dat", "Ordner"));
        }

        // The rerun converges: nothing more is copied, removed or reported.
        files.copies.clear();
        // Deletions of the installation (the run's journal in the records folder is none).
        const auto installedDeletions = [&files] {
            size_t count = 0;
            for (const std::string& path : files.PathsOf(FakeFileSystem::Call::kDelete))
                count += path.rfind("C:\\Dorv\\", 0) == 0 ? 1 : 0;
            return count;
        };
        const size_t deletedAfter = installedDeletions();
        const int again = install();
        EXPECT_EQ(COPY_DONE, again);
        EXPECT_EQ(deletedAfter, installedDeletions());
        std::vector<std::string> stillFailing;
        if (!c.fileGivesWay) stillFailing.push_back("failed D:\\Dorv\\Alpha\\Teil.dat\\neu.dat");
        if (!c.folderGivesWay) stillFailing.push_back("failed D:\\Dorv\\Alpha\\Ordner");
        EXPECT_EQ(stillFailing, seen.events);
        std::vector<std::string> copiedAgain = files.CopiedSources();
        std::erase(copiedAgain, "D:\\Dorv\\Dorv_cbp.mdw");
        if (!c.folderGivesWay) std::erase(copiedAgain, "D:\\Dorv\\Alpha\\Ordner");
        if (!c.fileGivesWay) std::erase(copiedAgain, "D:\\Dorv\\Alpha\\Teil.dat\\neu.dat");
        EXPECT_THAT(copiedAgain, IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(OneOrSeveral, NewEditionView, ::testing::Values(1, 4));

}  // namespace
}  // namespace setup::test
