// The copy engine with several files in flight against the same engine with one: for a
// table of trees and faults, the result, the messages, the page, the events, the files
// and the registry are the same; a cancel stops after the files in hand. Then a new edition
// installed over the old: unchanged files are left, dropped ones removed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "InstallScope.h"
#include "drive/ScanDatasetSize.h"
#include "install/CopyEngine.h"
#include "install/StockRecord.h"
#include "support/FakeFileSystem.h"
#include "support/MemoryRegistry.h"

namespace setup::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

const char kAborted[] = "Kopiervorgang abgebrochen";
const char kStockKey[] = "SOFTWARE\\Kelvaro\\Version 2.0\\";

class RecordingEvents : public IRunEvents {
public:
    std::vector<std::string> events;
    void StockCopyStarting(const CDataset& d) override { events.push_back("start " + d.m_strSection); }
    void FileCopyFailed(const std::string& path) override { events.push_back("failed " + path); }
    void CopyEnded(int code, bool byUser) override {
        events.push_back("end " + std::to_string(code) + (byUser ? " by user" : ""));
    }
    void StockCopyEnded(const CDataset& d) override {
        events.push_back("stock " + d.m_strSection + " copied " + std::to_string(d.m_nCopiedFiles) + " unchanged " +
                         std::to_string(d.m_nUnchangedFiles) + " removed " + std::to_string(d.m_nRemovedFiles) +
                         " failed " + std::to_string(d.m_nCopyFailures));
    }
    void DroppedFileRemoved(const std::string& path) override { events.push_back("removed " + path); }
    void DroppedFileKept(const std::string& path) override { events.push_back("kept " + path); }
};

// What one run of the engine showed and left.
struct Outcome {
    int code = -1;
    std::vector<std::string> messages;
    std::vector<std::string> statusTexts;
    std::vector<std::string> progress;
    std::vector<std::string> events;
    std::vector<std::string> copied;  // sources, in the order the copies were made
    std::vector<std::string> keys;    // stock keys written
    std::map<std::string, std::string> installed;  // file -> data below C:\Dorv
};

void Collect(const FakeFileSystem::Node& node, const std::string& path, std::map<std::string, std::string>& out) {
    for (const auto& [name, child] : node.children) {
        const std::string full = path + "\\" + name;
        if (child->directory) Collect(*child, full, out);
        else out[full] = child->data;
    }
}

// A medium: a database file and three stocks, nested folders and an empty one.
void MakeMedium(FakeFileSystem& fs) {
    fs.AddDirectory("C:\\");
    fs.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "database");
    for (int i = 0; i < 6; ++i) fs.AddFile("D:\\Dorv\\Alpha\\a" + std::to_string(i) + ".dat", "alpha" + std::to_string(i));
    fs.AddFile("D:\\Dorv\\Alpha\\Sub\\s1.dat", "s1");
    fs.AddFile("D:\\Dorv\\Alpha\\Sub\\Deep\\d1.dat", "d1");
    fs.AddFile("D:\\Dorv\\Alpha\\z.dat", "z");
    fs.AddDirectory("D:\\Dorv\\Alpha\\Leer");
    fs.AddFile("D:\\Dorv\\Beta\\b1.dat", "b1");
    fs.AddFile("D:\\Dorv\\Beta\\b2.dat", "b2");
    fs.AddFile("D:\\Dorv\\Gamma\\g1.dat", "g1");
}

const std::vector<std::string> kStockFiles = {
    "D:\\Dorv\\Alpha\\a0.dat", "D:\\Dorv\\Alpha\\a1.dat", "D:\\Dorv\\Alpha\\a2.dat", "D:\\Dorv\\Alpha\\a3.dat",
    "D:\\Dorv\\Alpha\\a4.dat", "D:\\Dorv\\Alpha\\a5.dat", "D:\\Dorv\\Alpha\\Sub\\s1.dat",
    "D:\\Dorv\\Alpha\\Sub\\Deep\\d1.dat", "D:\\Dorv\\Alpha\\z.dat", "D:\\Dorv\\Beta\\b1.dat",
    "D:\\Dorv\\Beta\\b2.dat", "D:\\Dorv\\Gamma\\g1.dat",
};

struct Fault {
    const char* name;
    // Changes the medium or the file system before the run (after the size scan).
    std::function<void(FakeFileSystem&)> arrange;
    // The same before the size scan.
    std::function<void(FakeFileSystem&)> beforeScan = {};
};

// Scans the stocks as the selection page does, arranges the fault, copies with threads.
Outcome RunWith(int threads, const Fault& fault, std::function<void(FakeFileSystem&, CopyPageDouble&)> during = {}) {
    FakeFileSystem fs;
    MemoryRegistry registry;
    InstallScope scope(fs, registry);
    RecordingEvents events;
    scope.data.m_pEvents = &events;
    scope.data.m_strSourceDir = "D:\\";
    scope.data.SetTargetPath("C:\\Dorv");
    scope.data.m_nClusterSize = 4096;
    scope.data.m_copySettings.threads = threads;
    MakeMedium(fs);
    if (fault.beforeScan) fault.beforeScan(fs);
    for (const char* section : {"Alpha", "Beta", "Gamma"}) {
        CDataset& stock = scope.AddStock(section, section, 1, true, 0);
        EXPECT_TRUE(ScanDatasetSize(scope.data, stock));
    }
    fault.arrange(fs);
    if (during) during(fs, scope.page);
    const size_t logBefore = fs.log.size();

    CCopyEngine engine(scope.page);
    Outcome out;
    out.code = engine.CopySelectedDatasets();
    EXPECT_EQ(0, scope.ui.WaitCursorCount());
    out.messages = scope.ui.Messages();
    out.statusTexts = scope.page.statusTexts;
    out.progress = scope.page.progress;
    out.events = events.events;
    out.copied = fs.CopiedSources();
    for (const char* section : {"Alpha", "Beta", "Gamma"})
        if (registry.HasKey(std::string(kStockKey) + section)) out.keys.push_back(section);
    if (const FakeFileSystem::Node* target = fs.Find("C:\\Dorv")) Collect(*target, "C:\\Dorv", out.installed);
    // The medium was asked about no file again: only folders were searched, by the scan.
    for (size_t i = logBefore; i < fs.log.size(); ++i) EXPECT_NE(0u, fs.log[i].rfind("find D:", 0)) << fs.log[i];
    return out;
}

const Fault kFaults[] = {
    {"nothing", [](FakeFileSystem&) {}},
    {"unreadable file", [](FakeFileSystem& fs) { fs.Fail(FakeFileSystem::Call::kCopy, "D:\\Dorv\\Alpha\\a2.dat"); }},
    {"two unreadable files",
     [](FakeFileSystem& fs) {
         fs.Fail(FakeFileSystem::Call::kCopy, "D:\\Dorv\\Alpha\\a0.dat");
         fs.Fail(FakeFileSystem::Call::kCopy, "D:\\Dorv\\Beta\\b2.dat");
     }},
    // Full from a4 on in the catalogue's order, whichever copy reaches the disk first.
    {"full disk from a4 on",
     [](FakeFileSystem& fs) {
         fs.failIf = [](FakeFileSystem::Call call, const std::string& path) {
             const auto at = std::find(kStockFiles.begin(), kStockFiles.end(), path);
             return call == FakeFileSystem::Call::kCopy && at != kStockFiles.end() && at - kStockFiles.begin() >= 4;
         };
     }},
    {"vanished after the scan", [](FakeFileSystem& fs) { fs.Remove("D:\\Dorv\\Alpha\\Sub\\s1.dat"); }},
    {"unreadable folder", [](FakeFileSystem&) {},
     [](FakeFileSystem& fs) { fs.Fail(FakeFileSystem::Call::kFind, "D:\\Dorv\\Alpha\\Sub\\*.*"); }},
    {"database unreadable", [](FakeFileSystem& fs) { fs.Fail(FakeFileSystem::Call::kCopy, "D:\\Dorv\\Dorv_cbp.mdw"); }},
    {"stock folder gone after the scan", [](FakeFileSystem& fs) { fs.Remove("D:\\Dorv\\Beta"); }},
};

class CopyEngineThreads : public ::testing::TestWithParam<int> {};

TEST_P(CopyEngineThreads, SameOutcomeAsOneFileAtATimeForEveryFault) {
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        const Outcome one = RunWith(1, fault);
        const Outcome many = RunWith(GetParam(), fault);
        EXPECT_EQ(one.code, many.code);
        EXPECT_EQ(one.messages, many.messages);
        EXPECT_EQ(one.statusTexts, many.statusTexts);
        EXPECT_EQ(one.progress, many.progress);
        EXPECT_EQ(one.events, many.events);
        EXPECT_EQ(std::set<std::string>(one.copied.begin(), one.copied.end()),
                  std::set<std::string>(many.copied.begin(), many.copied.end()));
        EXPECT_EQ(one.keys, many.keys);
        EXPECT_EQ(one.installed, many.installed);
    }
}

// A fault the scan already met (an unreadable folder) is the same either way, and it is
// reported as files not copied, never as a clean copy.
TEST_P(CopyEngineThreads, UnreadableFolderOfTheMediumIsReportedInItsPlace) {
    const Fault unreadable{"", [](FakeFileSystem&) {}};
    const auto failFind = [](FakeFileSystem& fs, CopyPageDouble&) {
        fs.Fail(FakeFileSystem::Call::kFind, "D:\\Dorv\\Alpha\\Sub\\*.*");
    };
    // Made unreadable after the scan: the engine works from the scan's tree and copies Sub.
    const Outcome after = RunWith(GetParam(), unreadable, failFind);
    EXPECT_EQ(COPY_DONE, after.code);
    EXPECT_THAT(after.messages, IsEmpty());

    FakeFileSystem fs;
    MemoryRegistry registry;
    InstallScope scope(fs, registry);
    RecordingEvents events;
    scope.data.m_pEvents = &events;
    scope.data.m_strSourceDir = "D:\\";
    scope.data.SetTargetPath("C:\\Dorv");
    scope.data.m_copySettings.threads = GetParam();
    MakeMedium(fs);
    fs.Fail(FakeFileSystem::Call::kFind, "D:\\Dorv\\Alpha\\Sub\\*.*");
    CDataset& alpha = scope.AddStock("Alpha", "Alpha", 1, true, 0);
    ASSERT_TRUE(ScanDatasetSize(scope.data, alpha));
    EXPECT_EQ(7, alpha.m_nFileCount) << "the scan's figures: the unreadable folder adds nothing";
    CCopyEngine engine(scope.page);
    EXPECT_EQ(COPY_DONE, engine.CopySelectedDatasets());
    EXPECT_THAT(scope.ui.Messages(),
                ElementsAre("Kopieren der Datei \"D:\\Dorv\\Alpha\\Sub\" fehlgeschlagen!\nVorgang wird fortgeführt."));
    EXPECT_THAT(events.events, ::testing::Contains("failed D:\\Dorv\\Alpha\\Sub"));
    EXPECT_EQ(1, alpha.m_nCopyFailures);
    EXPECT_EQ(7, scope.page.stepIts) << "the folder is no step of the bar";
}

// "Abbrechen" at each point of the copy: the copy stops after the files in hand, with the
// same message, result and events as one file at a time, and nothing registered; what was
// copied is the start of the catalogue's order, at most the files in flight more.
TEST_P(CopyEngineThreads, CancelAtEachPointStopsAfterTheFilesInHand) {
    const int threads = GetParam();
    for (size_t at = 0; at < kStockFiles.size(); ++at) {
        SCOPED_TRACE(kStockFiles[at]);
        const auto cancelAt = [&](FakeFileSystem& fs, CopyPageDouble& page) {
            fs.beforeCopy = [&page, from = kStockFiles[at]](const RecordedCopy& copy) {
                if (copy.from == from) page.abort = true;
            };
        };
        const Fault none{"", [](FakeFileSystem&) {}};
        const Outcome one = RunWith(1, none, cancelAt);
        const Outcome many = RunWith(threads, none, cancelAt);
        EXPECT_EQ(COPY_ABORTED, one.code);
        EXPECT_EQ(COPY_ABORTED, many.code);
        EXPECT_THAT(many.messages, ElementsAre(kAborted));
        EXPECT_THAT(many.keys, IsEmpty());
        EXPECT_EQ(one.events.back(), many.events.back());  // "end 2 by user"
        // The database file and the catalogue's files up to the one in hand, in order.
        std::vector<std::string> expected{"D:\\Dorv\\Dorv_cbp.mdw"};
        expected.insert(expected.end(), kStockFiles.begin(), kStockFiles.begin() + static_cast<long>(at) + 1);
        EXPECT_EQ(expected, one.copied);
        std::set<std::string> copied(many.copied.begin(), many.copied.end());
        const size_t count = copied.size();
        EXPECT_GE(count, expected.size());
        EXPECT_LE(count, expected.size() + static_cast<size_t>(threads));
        std::vector<std::string> prefix{"D:\\Dorv\\Dorv_cbp.mdw"};
        prefix.insert(prefix.end(), kStockFiles.begin(), kStockFiles.begin() + static_cast<long>(count) - 1);
        EXPECT_EQ(std::set<std::string>(prefix.begin(), prefix.end()), copied) << "not the start of the catalogue";
        // Every file the copy reported done is there whole.
        for (const std::string& source : many.copied) {
            const std::string installed = "C:\\Dorv" + source.substr(std::string("D:\\Dorv").size());
            ASSERT_TRUE(many.installed.count(installed)) << installed;
        }
        // The bar moved forward only, one step for each file that was finished.
        EXPECT_EQ(static_cast<long>(count - 1), std::count(many.progress.begin(), many.progress.end(), "stepit"));
    }
}

INSTANTIATE_TEST_SUITE_P(FilesInFlight, CopyEngineThreads, ::testing::Values(2, 4, 8));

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
        CCopyEngine engine(scope.page);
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

// Without a record that names this very folder, nothing is left and nothing removed.
TEST_P(NewEditionTest, RecordOfAnotherFolderOrBrokenMeansAWholeCopy) {
    for (const std::string record : {"DORV-Dateiliste 1\r\nOrdner=C:\\Anders\\Alpha\r\n", "kaputt"}) {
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
        EXPECT_THAT(fs.CopiedSources(), ::testing::Contains("D:\\Dorv\\Alpha\\same.dat"));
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
