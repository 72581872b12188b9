// The copy engine with several files in flight against the same engine with one: for a
// table of trees and faults, the result, the messages, the page, the events, the files
// and the registry are the same; a cancel stops after the files in hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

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

const char kAborted[] = "Kopiervorgang abgebrochen";
const char kStockKey[] = "SOFTWARE\\Kelvaro\\Version 2.0\\";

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

    CCopyEngine engine(scope.page, scope.fs);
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
    CCopyEngine engine(scope.page, scope.fs);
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

}  // namespace
}  // namespace setup::test
