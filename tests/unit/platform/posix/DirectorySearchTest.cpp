/*
 * Checks which entries PosixFileSystem::FindFirst delivers for a DOS pattern, and which names
 * MatchesMask accepts. The directory tests build real files, folders and links in a temporary
 * folder and reach them as drive C: through SETUP_DRIVE_C. They mostly go through List, which runs
 * a search to its end and keys the entries by name, as the order of delivery is not part of the
 * contract. Tests about a search that cannot start, and the recursive walk, call FindFirst
 * directly. The mask test is a plain table and needs no files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <set>

#include "platform/posix/dospath/DirectorySearch.h"
#include "platform/posix/files/PosixFileSystem.h"
#include "PosixTestSupport.h"

namespace setup::posix {
namespace {

using testing::ScopedEnv;
using test::TemporaryFolder;

class DirectorySearchTest : public ::testing::Test {
protected:
    // Must stay above driveC, whose initializer reads drive.Path(): members are built in the order
    // they are declared and destroyed in reverse.
    TemporaryFolder drive;
    ScopedEnv driveC{"SETUP_DRIVE_C", drive.Path()};
    PosixFileSystem fs;

    std::map<std::string, FindEntry> List(const std::string& pattern) {
        std::map<std::string, FindEntry> entries;
        auto search = fs.FindFirst(pattern);
        // A null search is reported without ending the test, because ASSERT macros cannot be used
        // in a function that returns a value. The caller then gets an empty map, in which at()
        // throws for whatever name it asks.
        EXPECT_NE(nullptr, search) << pattern;
        if (!search) return entries;
        FindEntry entry;
        while (search->Next(entry)) {
            // emplace refuses a name that is already there, so a repeated entry fails here instead
            // of vanishing in the map.
            EXPECT_TRUE(entries.emplace(entry.name, entry).second) << "delivered twice: " << entry.name;
        }
        return entries;
    }
};

// A file its owner may not write is read-only, as Windows would call it; the copy takes that
// away afterwards, and only there. Folders carry no file attributes.
TEST_F(DirectorySearchTest, ReportsFilesWithoutTheOwnersWriteRightAsReadOnly) {
    ASSERT_EQ(0, mkdir((drive / "Stock").c_str(), 0755));
    // No write right for its owner either, yet attributes 0 is expected below: the rule for files
    // must not reach folders.
    ASSERT_EQ(0, mkdir((drive / "Stock/Sub").c_str(), 0555));
    testing::WriteFile(drive / "Stock/frei.dat", "1");
    testing::WriteFile(drive / "Stock/nurlesen.dat", "2");
    testing::WriteFile(drive / "Stock/gruppe.dat", "3");
    ASSERT_EQ(0, chmod((drive / "Stock/nurlesen.dat").c_str(), 0444));
    // 0466 lets group and others write but not the owner, so a check for any write bit at all
    // would wrongly take this file as writable.
    ASSERT_EQ(0, chmod((drive / "Stock/gruppe.dat").c_str(), 0466));
    ASSERT_EQ(0, symlink("nurlesen.dat", (drive / "Stock/verweis.dat").c_str()));

    const auto entries = List("C:\\Stock\\*.*");
    EXPECT_EQ(0u, entries.at("frei.dat").attributes);
    EXPECT_EQ(kAttributeReadOnly, entries.at("nurlesen.dat").attributes);
    EXPECT_EQ(kAttributeReadOnly, entries.at("gruppe.dat").attributes);
    EXPECT_EQ(kAttributeReadOnly, entries.at("verweis.dat").attributes);  // what it points to
    EXPECT_EQ(0u, entries.at("Sub").attributes);
    chmod((drive / "Stock/Sub").c_str(), 0755);
}

TEST_F(DirectorySearchTest, DeliversEveryEntryOnceWithDotsAndHiddenFiles) {
    ASSERT_EQ(0, mkdir((drive / "Stock").c_str(), 0755));
    ASSERT_EQ(0, mkdir((drive / "Stock/Sub").c_str(), 0755));
    testing::WriteFile(drive / "Stock/a.txt", "12345");
    testing::WriteFile(drive / "Stock/.hidden", "");
    testing::WriteFile(drive / "Stock/NODOT", "abc");
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break, the "e" would become part of \x9F.
    testing::WriteFile(drive / "Stock/Gr\xC3\xB6\xC3\x9F" "e.dat", "x");

    // The same directory each time, with other separators, another letter case, and "*" in place
    // of "*.*", which must also bring names without a dot.
    for (const char* pattern : {"C:\\Stock\\*.*", "C:/stock/*.*", "c:\\STOCK\\*"}) {
        const auto entries = List(pattern);
        // Five made above plus "." and "..". Being an ASSERT, it stops before at() can throw for a
        // missing name.
        ASSERT_EQ(7u, entries.size()) << pattern;
        EXPECT_TRUE(entries.at(".").isDots && entries.at(".").isDirectory);
        EXPECT_TRUE(entries.at("..").isDots && entries.at("..").isDirectory);
        EXPECT_TRUE(entries.at("Sub").isDirectory);
        EXPECT_FALSE(entries.at("Sub").isDots || entries.at("Sub").isDirectoryLink);
        EXPECT_EQ(5u, entries.at("a.txt").size);
        EXPECT_FALSE(entries.at("a.txt").isDirectory);
        EXPECT_EQ(0u, entries.at(".hidden").size);
        EXPECT_EQ(3u, entries.at("NODOT").size);
        EXPECT_EQ(1u, entries.count("Gr\xF6\xDF" "e.dat"));  // the name in Windows-1252
    }
    // The full path is the pattern's directory part, a backslash and the name.
    EXPECT_EQ("C:\\Stock\\a.txt", List("C:\\Stock\\*.*").at("a.txt").fullPath);
    // The directory part keeps the spelling of the pattern, "C:/stock", not the "Stock" found on
    // disk; only the separator before the name is a backslash.
    EXPECT_EQ("C:/stock\\a.txt", List("C:/stock/*.*").at("a.txt").fullPath);
    // Two backslashes before the mask once the literal is read; they must not both end up in the
    // full path.
    EXPECT_EQ("C:\\Stock\\a.txt", List("C:\\Stock\\\\*.*").at("a.txt").fullPath);
    EXPECT_EQ("C:\\Stock", List("C:\\*.*").at("Stock").fullPath);
}

TEST_F(DirectorySearchTest, AnEmptyDirectoryHasItsDotsAndAMissingOneNoSearch) {
    ASSERT_EQ(0, mkdir((drive / "empty").c_str(), 0755));
    const auto entries = List("C:\\empty\\*.*");
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(1u, entries.count("."));
    EXPECT_EQ(1u, entries.count(".."));
    EXPECT_EQ(nullptr, fs.FindFirst("C:\\missing\\*.*"));
    testing::WriteFile(drive / "file", "");
    // The directory part names a regular file, which cannot be listed.
    EXPECT_EQ(nullptr, fs.FindFirst("C:\\file\\*.*"));
    EXPECT_EQ(nullptr, fs.FindFirst("Q:\\*.*"));
}

TEST_F(DirectorySearchTest, DeliversADirectoryLargerThanOneReadOfIt) {
    // Long names, so that the entries take several reads from the directory.
    ASSERT_EQ(0, mkdir((drive / "big").c_str(), 0755));
    // 1500 names of 101 to 104 bytes come to about 155 KB. List's check for repeats also catches a
    // read that starts again at the wrong place.
    const std::string stem(100, 'n');
    for (int i = 0; i < 1500; ++i) testing::WriteFile(drive / ("big/" + stem + std::to_string(i)), "");
    const auto entries = List("C:\\big\\*.*");
    EXPECT_EQ(1502u, entries.size());
    EXPECT_EQ(1u, entries.count(stem + "1499"));
}

TEST_F(DirectorySearchTest, AnUnreadableDirectoryIsLikeAMissingOne) {
    // Others need the right to enter the drive's folder, or the unprivileged run below could reach
    // neither directory.
    ASSERT_EQ(0, chmod(drive.Path().c_str(), 0755));
    ASSERT_EQ(0, mkdir((drive / "locked").c_str(), 0311));  // may be entered, not listed
    ASSERT_EQ(0, mkdir((drive / "open").c_str(), 0755));
    // Root may list a directory whatever its mode, so the question has to be asked without root's
    // rights. An empty result means that it could not be asked, which skips the test and does not
    // fail it.
    const auto result = testing::RunUnprivileged([this] {
        // The second half shows that the null comes from the missing read right and not from a
        // drive that is out of reach.
        return fs.FindFirst("C:\\locked\\*.*") == nullptr && fs.FindFirst("C:\\open\\*.*") != nullptr;
    });
    if (!result) GTEST_SKIP() << "cannot run without root rights here";
    EXPECT_TRUE(*result);
}

TEST_F(DirectorySearchTest, ReportsLinksWithoutLettingAWalkFollowThem) {
    ASSERT_EQ(0, mkdir((drive / "tree").c_str(), 0755));
    ASSERT_EQ(0, mkdir((drive / "tree/dir").c_str(), 0755));
    testing::WriteFile(drive / "tree/dir/target.bin", std::string(1000, 'x'));
    ASSERT_EQ(0, symlink("dir/target.bin", (drive / "tree/filelink").c_str()));
    ASSERT_EQ(0, symlink("nowhere", (drive / "tree/dangling").c_str()));
    ASSERT_EQ(0, symlink("..", (drive / "tree/dir/up").c_str()));  // a cycle
    // A second way back up, this time absolute: the drive's folder contains tree, which contains
    // this link.
    ASSERT_EQ(0, symlink(drive.Path().c_str(), (drive / "tree/dir/root").c_str()));

    const auto top = List("C:\\tree\\*.*");
    // The size is that of the target, not the length of the link's text.
    EXPECT_EQ(1000u, top.at("filelink").size);
    EXPECT_FALSE(top.at("filelink").isDirectory);
    // With no target to describe, a dangling link counts as an empty file and not as a directory.
    EXPECT_EQ(0u, top.at("dangling").size);
    EXPECT_FALSE(top.at("dangling").isDirectory || top.at("dangling").isDirectoryLink);
    const auto dir = List("C:\\tree\\dir\\*.*");
    EXPECT_TRUE(dir.at("up").isDirectory && dir.at("up").isDirectoryLink);
    EXPECT_TRUE(dir.at("root").isDirectoryLink);
    EXPECT_FALSE(dir.at("target.bin").isDirectoryLink);
    // Every kind of link says so; the file and the directory it leads to do not.
    for (const auto& [name, entry] : top) EXPECT_EQ(name == "filelink" || name == "dangling", entry.isLink) << name;
    for (const auto& [name, entry] : dir) EXPECT_EQ(name == "up" || name == "root", entry.isLink) << name;

    // A walk that descends into directories but not into directory links ends, and sees
    // every file once.
    std::multiset<std::string> files;
    // A std::function, because the lambda has to call itself by name; it captures walk by
    // reference, and walk is complete by the time of the first call.
    std::function<void(const std::string&)> walk = [&](const std::string& pattern) {
        auto search = fs.FindFirst(pattern);
        // Returns from this level of the walk only; the levels above go on, with the failure
        // recorded.
        ASSERT_NE(nullptr, search);
        FindEntry entry;
        while (search->Next(entry)) {
            // "." is a directory and not a link, so without this line the walk would enter the
            // same folder again without end.
            if (entry.isDots) continue;
            if (entry.isDirectory) {
                // A link to a directory has isDirectory set as well, so the link flag must be
                // asked separately. Such links are neither entered nor recorded.
                if (!entry.isDirectoryLink) walk(entry.fullPath + "\\*.*");
            } else {
                files.insert(entry.fullPath);
            }
        }
    };
    walk("C:\\tree\\*.*");
    // A multiset keeps repeats, so a file reached by two ways would fail the comparison; a set
    // would hide it.
    EXPECT_EQ((std::multiset<std::string>{"C:\\tree\\dangling", "C:\\tree\\dir\\target.bin", "C:\\tree\\filelink"}),
              files);
}

// The DOS rules that differ from a shell's: "*.*" takes names without a dot, and "a.*" takes "a"
// but not "ab". A "?" needs a character, a mask has to cover the whole name, and letter case is
// ignored for Windows-1252 umlauts too (\xE4 and \xC4).
TEST(MatchesMask, FollowsDosWildcards) {
    struct Case {
        const char* mask;
        const char* name;
        bool matches;
    } const cases[] = {
        {"*.*", "noext", true},  {"*.*", ".", true},        {"*", "a.b.c", true},
        {"*.txt", "A.TXT", true}, {"*.txt", "a.txt.bak", false}, {"a?c", "abc", true},
        {"a?c", "ac", false},    {"a.*", "a", true},         {"a.*", "a.b", true},
        {"a.*", "ab", false},    {"*b*", "abc", true},       {"x\xE4*", "X\xC4Y", true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.matches, MatchesMask(c.mask, c.name)) << c.mask << " " << c.name;
}

}  // namespace
}  // namespace setup::posix
