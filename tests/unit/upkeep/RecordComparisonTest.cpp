// The comparison of an installed stock with its record: what it finds, in which order, and
// that any number of files in flight finds the same as one at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "support/FakeFileSystem.h"
#include "upkeep/RecordComparison.h"

namespace setup::test {
namespace {

constexpr const char* kStock = "C:\\Dorv\\Alpha";

struct InstalledFile {
    const char* relative;
    const char* data;
};

// The installation as the copy left it; the record lists it in this order.
const InstalledFile kInstalled[] = {
    {"a1.dat", "alpha one"},
    {"a2.dat", "alpha two"},
    {"Sub\\s1.dat", "sub one"},
    {"Sub\\Deep\\d1.dat", "deep one"},
    {"Other\\o1.dat", "other one"},
};

struct Installation {
    FakeFileSystem files;
    StockRecord record;

    Installation() {
        record.section = "Alpha";
        record.folder = kStock;
        for (const InstalledFile& file : kInstalled) {
            const std::string data = file.data;
            files.AddFile(std::string(kStock) + "\\" + file.relative, data);
            record.files.push_back(RecordedFile{file.relative, data.size(), 0, FingerprintOf(data)});
        }
    }
    void Rewrite(const std::string& relative, const std::string& data) {
        files.AddFile(std::string(kStock) + "\\" + relative, data);
    }
};

struct Outcome {
    ComparisonEnd end = ComparisonEnd::kDone;
    std::vector<std::string> differences;  // "relative: text"
    size_t looked = 0, finished = 0;       // beforeFile and afterFile calls
    std::vector<std::string> opened;       // the files read
};

Outcome Compare(Installation& installation, int threads, size_t stopAt = 0) {
    Outcome outcome;
    ScopedPlatform platform{Platform{.fs = &installation.files}};
    ComparisonHooks hooks;
    hooks.threads = threads;
    hooks.beforeFile = [&](const std::string&) { return ++outcome.looked == stopAt; };
    hooks.afterFile = [&] { ++outcome.finished; };
    std::vector<FileDifference> differences;
    const size_t logged = installation.files.log.size();
    outcome.end = CompareWithRecord(installation.files, kStock, installation.record, hooks, differences);
    for (const FileDifference& difference : differences)
        outcome.differences.push_back(difference.relative + ": " + DifferenceText(difference.kind));
    for (size_t i = logged; i < installation.files.log.size(); ++i)
        if (installation.files.log[i].starts_with("open ")) outcome.opened.push_back(installation.files.log[i].substr(5));
    return outcome;
}

struct Case {
    const char* name;
    std::function<void(Installation&)> change;
    std::vector<std::string> differences;
    std::vector<std::string> notRead;  // recorded files whose content must not be read
};

class RecordComparisonCases : public ::testing::TestWithParam<Case> {};

TEST_P(RecordComparisonCases, FindTheDifferencesInTheRecordsOrderWhateverTheFilesInFlight) {
    const Case& c = GetParam();
    for (const int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE(threads);
        Installation installation;
        c.change(installation);
        const Outcome outcome = Compare(installation, threads);
        EXPECT_EQ(ComparisonEnd::kDone, outcome.end);
        EXPECT_EQ(c.differences, outcome.differences);
        EXPECT_EQ(outcome.looked, outcome.finished) << "a file looked at without its step of progress";
        std::vector<std::string> opened = outcome.opened;
        std::sort(opened.begin(), opened.end());
        EXPECT_EQ(opened.end(), std::adjacent_find(opened.begin(), opened.end())) << "a file read twice";
        for (const std::string& relative : c.notRead)
            EXPECT_EQ(0, std::count(opened.begin(), opened.end(), std::string(kStock) + "\\" + relative)) << relative;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordComparisonCases,
    ::testing::Values(
        Case{"AsRecorded", [](Installation&) {}, {}, {}},
        Case{"AFileMissing", [](Installation& i) { i.files.Remove("C:\\Dorv\\Alpha\\Sub\\s1.dat"); },
             {"Sub\\s1.dat: fehlt"}, {}},
        Case{"AnotherSizeIsNotRead", [](Installation& i) { i.Rewrite("a2.dat", "alpha two, longer"); },
             {"a2.dat: andere Größe"}, {"a2.dat"}},
        Case{"TheSameSizeWithOtherBytes", [](Installation& i) { i.Rewrite("a1.dat", "alpha ONE"); },
             {"a1.dat: anderer Inhalt"}, {}},
        // A record of an earlier version keeps no fingerprint: its files go by their size.
        Case{"NoFingerprintGoesBySize",
             [](Installation& i) {
                 i.Rewrite("a1.dat", "alpha ONE");
                 i.record.files[0].fingerprint.reset();
             },
             {}, {"a1.dat"}},
        Case{"AFolderWhereTheFileBelongs",
             [](Installation& i) {
                 i.files.Remove("C:\\Dorv\\Alpha\\Other\\o1.dat");
                 i.files.AddDirectory("C:\\Dorv\\Alpha\\Other\\o1.dat");
             },
             {"Other\\o1.dat: keine Datei"}, {}},
        Case{"AFileThatCannotBeRead",
             [](Installation& i) { i.files.Fail(FakeFileSystem::Call::kOpen, "C:\\Dorv\\Alpha\\Sub\\Deep\\d1.dat"); },
             {"Sub\\Deep\\d1.dat: nicht lesbar"}, {}},
        // Files only in the installation come last, depth first in the listings' order.
        Case{"FilesOnlyInTheInstallationAreNamed",
             [](Installation& i) {
                 i.files.AddFile("C:\\Dorv\\Alpha\\Neu\\n1.txt", "new");
                 i.files.AddFile("C:\\Dorv\\Alpha\\Sub\\mine.txt", "mine");
                 i.files.Remove("C:\\Dorv\\Alpha\\a1.dat");
             },
             {"a1.dat: fehlt", "Sub\\mine.txt: nur in der Installation", "Neu\\n1.txt: nur in der Installation"}, {}},
        // What a folder not listed to its end holds is unknown: nothing below it is called
        // missing or extra, and the folder is a difference.
        Case{"AListingThatFailsPartWay",
             [](Installation& i) {
                 i.files.AddFile("C:\\Dorv\\Alpha\\Sub\\mine.txt", "mine");
                 i.files.Remove("C:\\Dorv\\Alpha\\Sub\\s1.dat");
                 i.files.FailListingAfter("C:\\Dorv\\Alpha\\Sub", 1);
                 i.Rewrite("a2.dat", "alpha TWO");
             },
             {"Sub\\: nicht lesbar", "a2.dat: anderer Inhalt"}, {"Sub\\Deep\\d1.dat"}},
        Case{"TheStocksFolderNotListable",
             [](Installation& i) { i.files.FailListingAfter("C:\\Dorv\\Alpha", 0); },
             {": nicht lesbar"}, {"a1.dat", "a2.dat"}},
        Case{"TheStocksFolderGone", [](Installation& i) { i.files.Remove("C:\\Dorv\\Alpha"); },
             {"a1.dat: fehlt", "a2.dat: fehlt", "Sub\\s1.dat: fehlt", "Sub\\Deep\\d1.dat: fehlt", "Other\\o1.dat: fehlt"},
             {}},
        // Names are compared without regard to case, as the system does.
        Case{"OtherLetterCaseIsTheSameFile",
             [](Installation& i) {
                 for (RecordedFile& file : i.record.files)
                     std::transform(file.path.begin(), file.path.end(), file.path.begin(), ::toupper);
             },
             {}, {}},
        // The differences follow the record, not the listing.
        Case{"TheRecordsOrder",
             [](Installation& i) {
                 std::reverse(i.record.files.begin(), i.record.files.end());
                 i.Rewrite("a1.dat", "alpha ONE");
                 i.Rewrite("Sub\\Deep\\d1.dat", "deep ONE");
                 i.files.Remove("C:\\Dorv\\Alpha\\Other\\o1.dat");
             },
             {"Other\\o1.dat: fehlt", "Sub\\Deep\\d1.dat: anderer Inhalt", "a1.dat: anderer Inhalt"}, {}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A stop ends the comparison after the files in hand: what was found so far stays, no file
// only in the installation is named, and every file looked at got its step of progress.
TEST(RecordComparison, AStopEndsAfterTheFilesInHand) {
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        Installation installation;
        installation.Rewrite("a1.dat", "alpha ONE");
        installation.files.AddFile("C:\\Dorv\\Alpha\\mine.txt", "mine");
        const Outcome outcome = Compare(installation, threads, 3);
        EXPECT_EQ(ComparisonEnd::kStopped, outcome.end);
        EXPECT_EQ(std::vector<std::string>{"a1.dat: anderer Inhalt"}, outcome.differences);
        EXPECT_EQ(3u, outcome.looked);
        EXPECT_EQ(2u, outcome.finished);
        EXPECT_EQ(0, std::count(outcome.opened.begin(), outcome.opened.end(), "C:\\Dorv\\Alpha\\Sub\\s1.dat"));
    }
}

// Many files, several in flight: each recorded file is read once, and every difference among
// them is found in the record's order.
TEST(RecordComparison, ManyFilesInFlightKeepTheRecordsOrder) {
    Installation installation;
    installation.files.Remove(kStock);
    installation.record.files.clear();
    std::vector<std::string> expected;
    for (int i = 0; i < 600; ++i) {
        const std::string relative = "Teil" + std::to_string(i % 7) + "\\f" + std::to_string(i) + ".dat";
        const std::string data = "content " + std::to_string(i);
        installation.files.AddFile(std::string(kStock) + "\\" + relative, data);
        installation.record.files.push_back(RecordedFile{relative, data.size(), 0, FingerprintOf(data)});
        if (i % 37 == 5) {
            std::string other = data;
            other[0] = 'C';
            installation.Rewrite(relative, other);
            expected.push_back(relative + ": anderer Inhalt");
        }
    }
    for (const int threads : {1, 2, 8, 64}) {
        SCOPED_TRACE(threads);
        const Outcome outcome = Compare(installation, threads);
        EXPECT_EQ(expected, outcome.differences);
        EXPECT_EQ(600u, outcome.finished);
        EXPECT_EQ(600u, outcome.opened.size());
    }
}

}  // namespace
}  // namespace setup::test
