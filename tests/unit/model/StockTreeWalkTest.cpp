// The one walk of a stock's tree: what a watcher is shown (every entry, depth first, links
// included, what could not be searched) and that the tree it gives is the same with a
// watcher, on one thread and on several.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "model/StockTreeWalk.h"
#include "platform/Platform.h"
#include "support/FakeFileSystem.h"

namespace setup {
namespace {

using ::testing::ElementsAreArray;
using test::FakeFileSystem;

const std::string kStock = "X:\\Dorv\\Stock";
// The walk is asked for by search pattern, while the resulting tree names its directory without
// the "\*.*".
const std::string kPattern = kStock + "\\*.*";

// Turns each callback into one line of text, so a test can compare the whole sequence, nesting and
// order included, with a plain list.
class EventLog final : public IStockWalkWatcher {
public:
    void DirectoryEntered(const std::string& pattern) override { events.push_back("enter " + pattern); }
    void DirectoryLeft() override { events.push_back("leave"); }
    void Entry(const FindEntry& entry) override { events.push_back("entry " + entry.fullPath); }
    void DirectoryNotSearched(const FindEntry& directory) override { events.push_back("not searched " + directory.fullPath); }
    std::vector<std::string> events;
};

// The tree as lines: "name", "name\" for a folder, "name!" for an unreadable one, indented.
void Describe(const StockFolder& folder, const std::string& indent, std::vector<std::string>& lines) {
    for (const StockTreeEntry& entry : folder.entries) {
        switch (entry.kind) {
            case StockTreeEntry::Kind::kFile: lines.push_back(indent + entry.name); break;
            case StockTreeEntry::Kind::kUnreadableFolder: lines.push_back(indent + entry.name + "!"); break;
            case StockTreeEntry::Kind::kFolder:
                lines.push_back(indent + entry.name + "\\");
                // Only a kFolder entry is followed into its folder; an unreadable one ends at its
                // own line.
                Describe(*entry.folder, indent + "  ", lines);
                break;
        }
    }
}

// The full paths of the tree's files.
void FilesOf(const StockFolder& folder, const std::string& prefix, std::vector<std::string>& files) {
    for (const StockTreeEntry& entry : folder.entries) {
        // Unreadable folders add nothing, so a file seen in a listing that later failed is missing
        // here too.
        if (entry.kind == StockTreeEntry::Kind::kFile) files.push_back(prefix + entry.name);
        if (entry.kind == StockTreeEntry::Kind::kFolder) FilesOf(*entry.folder, prefix + entry.name + "\\", files);
    }
}

struct WalkCase {
    const char* name;
    std::function<void(FakeFileSystem&)> arrange;
    std::vector<std::string> events;
    std::vector<std::string> tree;
    // Counts files only. Whole has a.dat, s.dat, d.dat and z.dat, which makes 4; folders and the
    // link do not count.
    int32_t files;
};

class StockTreeWalkWatched : public ::testing::TestWithParam<WalkCase> {};

TEST_P(StockTreeWalkWatched, SeesEveryEntryDepthFirstAndTheTreeStaysTheSame) {
    FakeFileSystem fs;
    const ScopedPlatform platform{Platform{.fs = &fs}};
    fs.AddFileOfSize(kStock + "\\a.dat", 1);
    fs.AddFileOfSize(kStock + "\\Sub\\s.dat", 2);
    fs.AddFileOfSize(kStock + "\\Sub\\Deeper\\d.dat", 3);
    // Placed between Sub and z.dat: the watcher must see the link at that position, yet it is
    // never entered and no tree line mentions it.
    fs.AddDirectoryLink(kStock + "\\Link");
    fs.AddFileOfSize(kStock + "\\z.dat", 4);
    GetParam().arrange(fs);

    EventLog log;
    // Four threads are allowed here, but the events are still compared in their exact order, so a
    // watched walk must report depth first whatever the thread count.
    const std::unique_ptr<StockTree> watched = WalkStockTreeOf(kPattern, 4, &log);
    ASSERT_TRUE(watched);
    EXPECT_THAT(log.events, ElementsAreArray(GetParam().events));
    std::vector<std::string> lines;
    Describe(watched->root, "", lines);
    EXPECT_THAT(lines, ElementsAreArray(GetParam().tree));
    EXPECT_EQ(GetParam().files, watched->files);
    EXPECT_EQ(kStock, watched->directory);

    // Without a watcher the tree and file count must match the watched walk, on one thread as on
    // four. Entries must therefore end up in listing order, not in the order in which threads
    // finish.
    for (const int threads : {1, 4}) {
        const std::unique_ptr<StockTree> plain = WalkStockTreeOf(kPattern, threads);
        ASSERT_TRUE(plain);
        std::vector<std::string> plainLines;
        Describe(plain->root, "", plainLines);
        EXPECT_EQ(lines, plainLines) << threads << " threads";
        EXPECT_EQ(watched->files, plain->files) << threads << " threads";
    }
    // Checked before the walks for a copy start, since those add to the same list.
    EXPECT_TRUE(fs.filesAskedToHold.empty()) << "a walk that is not for a copy holds nothing";

    // The walk for a copy gives the same tree; where every entry takes a round trip it holds
    // each of the tree's files once and none else, where the listing comes at once none.
    std::vector<std::string> treeFiles;
    FilesOf(watched->root, kStock + "\\", treeFiles);
    // Both lists are sorted before comparing, so the order in which threads ask for files does not
    // matter, but a file held twice or left out still shows.
    std::sort(treeFiles.begin(), treeFiles.end());
    // At 1500 microseconds an entry the walk is expected to hold the files, at 0 it must hold
    // none.
    for (const auto each : {std::chrono::microseconds(1500), std::chrono::microseconds(0)}) {
        fs.listingTimeAnEntry = each;
        for (const int threads : {1, 4}) {
            // The list lives in fs and would otherwise keep the files of the previous pass, making
            // each appear twice.
            fs.filesAskedToHold.clear();
            const std::unique_ptr<StockTree> forCopy = WalkStockTreeForCopy(kPattern, threads);
            ASSERT_TRUE(forCopy);
            std::vector<std::string> copyLines;
            Describe(forCopy->root, "", copyLines);
            EXPECT_EQ(lines, copyLines) << threads << " threads";
            std::vector<std::string> held = fs.filesAskedToHold;
            std::sort(held.begin(), held.end());
            EXPECT_EQ(each.count() ? treeFiles : std::vector<std::string>{}, held) << threads << " threads";
        }
    }
}

// A subfolder that cannot be opened gives "not searched" without enter or leave. One that fails
// part-way gives enter, its entries and leave first, and "not searched" after that. Either way the
// parent goes on with its next entry and the tree marks the folder with "!". Part-way, s.dat is
// shown to the watcher but not counted, so 2 files remain, a.dat and z.dat.
INSTANTIATE_TEST_SUITE_P(
    Cases, StockTreeWalkWatched,
    ::testing::Values(
        WalkCase{"Whole", [](FakeFileSystem&) {},
                 {"enter " + kPattern, "entry " + kStock + "\\a.dat", "entry " + kStock + "\\Sub",
                  "enter " + kStock + "\\Sub\\*.*", "entry " + kStock + "\\Sub\\s.dat", "entry " + kStock + "\\Sub\\Deeper",
                  "enter " + kStock + "\\Sub\\Deeper\\*.*", "entry " + kStock + "\\Sub\\Deeper\\d.dat", "leave", "leave",
                  "entry " + kStock + "\\Link", "entry " + kStock + "\\z.dat", "leave"},
                 {"a.dat", "Sub\\", "  s.dat", "  Deeper\\", "    d.dat", "z.dat"},
                 4},
        WalkCase{"SubfolderCannotBeSearched",
                 [](FakeFileSystem& fs) { fs.Fail(FakeFileSystem::Call::kFind, kStock + "\\Sub\\*.*"); },
                 {"enter " + kPattern, "entry " + kStock + "\\a.dat", "entry " + kStock + "\\Sub",
                  "not searched " + kStock + "\\Sub", "entry " + kStock + "\\Link", "entry " + kStock + "\\z.dat", "leave"},
                 {"a.dat", "Sub!", "z.dat"},
                 2},
        // What a listing that failed part-way gave is shown, but nothing below it is walked.
        WalkCase{"SubfolderListingFailsPartWay", [](FakeFileSystem& fs) { fs.FailListingAfter(kStock + "\\Sub", 1); },
                 {"enter " + kPattern, "entry " + kStock + "\\a.dat", "entry " + kStock + "\\Sub",
                  "enter " + kStock + "\\Sub\\*.*", "entry " + kStock + "\\Sub\\s.dat", "leave",
                  "not searched " + kStock + "\\Sub", "entry " + kStock + "\\Link", "entry " + kStock + "\\z.dat", "leave"},
                 {"a.dat", "Sub!", "z.dat"},
                 2},
        WalkCase{"DeeperFolderCannotBeSearched",
                 [](FakeFileSystem& fs) { fs.Fail(FakeFileSystem::Call::kFind, kStock + "\\Sub\\Deeper\\*.*"); },
                 {"enter " + kPattern, "entry " + kStock + "\\a.dat", "entry " + kStock + "\\Sub",
                  "enter " + kStock + "\\Sub\\*.*", "entry " + kStock + "\\Sub\\s.dat", "entry " + kStock + "\\Sub\\Deeper",
                  "not searched " + kStock + "\\Sub\\Deeper", "leave", "entry " + kStock + "\\Link",
                  "entry " + kStock + "\\z.dat", "leave"},
                 {"a.dat", "Sub\\", "  s.dat", "  Deeper!", "z.dat"},
                 3}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// An unreadable subfolder is only marked in the tree, but a failure in the stock folder itself
// yields a null result, even when some entries had been read. A caller has to test for null before
// using the tree.
TEST(StockTreeWalk, AStockFolderNotListedToItsEndGivesNoTree) {
    FakeFileSystem fs;
    const ScopedPlatform platform{Platform{.fs = &fs}};
    fs.AddFileOfSize(kStock + "\\a.dat", 1);
    fs.AddFileOfSize(kStock + "\\b.dat", 1);
    for (const bool watched : {false, true}) {
        // The listing breaks after a.dat, with b.dat still to come; the missing folder below
        // covers a listing that never starts.
        fs.FailListingAfter(kStock, 1);
        EventLog log;
        EXPECT_FALSE(WalkStockTreeOf(kPattern, 1, watched ? &log : nullptr));
        EXPECT_FALSE(WalkStockTreeOf(kStock + "\\Missing\\*.*", 1, watched ? &log : nullptr));
    }
}

}  // namespace
}  // namespace setup
