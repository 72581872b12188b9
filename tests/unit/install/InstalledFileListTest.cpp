// The record of the files an installation put into each stock: written by the copy when a
// stock's copy ends, read back, and refused when broken or naming paths outside the stock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "InstallScope.h"
#include "support/MemoryRegistry.h"
#include "install/CopyEngine.h"
#include "install/InstalledFileList.h"
#include "support/FakeFileSystem.h"

namespace setup::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The record of stock Alpha. The replacement test plants an old list here; at a path the copy does
// not write to, that test would pass without anything being replaced.
const char kListPath[] = "C:\\ProgramData\\Kelvaro\\Dateilisten\\Alpha.txt";

// A medium on D: with the database and three files of one selected stock, to be copied to C:\Dorv.
// The file contents are chosen for their lengths, which the tests expect as recorded sizes.
class FileListRecordTest : public ::testing::Test {
protected:
    FileListRecordTest() {
        scope.data.m_strSourceDir = "D:\\";
        scope.data.SetTargetPath("C:\\Dorv");
        files.AddDirectory("C:\\");
        files.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "database");
        files.AddFile("D:\\Dorv\\Alpha\\a1.dat", "a1");
        files.AddFile("D:\\Dorv\\Alpha\\Sub\\s1.dat", "s-one");
        // A fixed time, so that the test can expect exactly this value in the record.
        files.Touch("D:\\Dorv\\Alpha\\Sub\\s1.dat", 1700000000);
        files.AddFile("D:\\Dorv\\Alpha\\bad.dat", "x");
        scope.AddStock("Alpha", "AL", 11, true, 3);
    }

    // Checks with EXPECT because gtest allows ASSERT only in functions returning void; after a
    // failed read the caller still gets whatever the list holds.
    InstalledFileList ReadBack() {
        InstalledFileList list;
        bool missing = false;
        std::string problem;
        EXPECT_TRUE(ReadFileList("Alpha", list, missing, problem)) << problem;
        return list;
    }

    FakeFileSystem files;
    MemoryRegistry registry;
    // Declared last because it is built from files and registry, which must exist before it and
    // outlive it.
    InstallScope scope{files, registry};
};

std::vector<std::string> Paths(const InstalledFileList& list) {
    std::vector<std::string> paths;
    for (const ListedFile& file : list.files) paths.push_back(file.path);
    return paths;
}

TEST_F(FileListRecordTest, ListsExactlyTheFilesTheCopyPutInPlaceWithSizeAndTime) {
    // One file fails to copy. The run still ends with COPY_DONE, so the return code does not show
    // the gap; the record has to leave bad.dat out.
    files.Fail(FakeFileSystem::Call::kCopy, "D:\\Dorv\\Alpha\\bad.dat");
    CCopyEngine engine(scope.page);
    EXPECT_EQ(COPY_DONE, engine.CopySelectedDatasets());

    const InstalledFileList list = ReadBack();
    EXPECT_EQ("C:\\Dorv\\Alpha", list.folder);
    // ASSERT, since the next lines dereference the optional database.
    ASSERT_TRUE(list.database);
    EXPECT_EQ("C:\\Dorv\\Dorv_cbp.mdw", list.database->path);
    // "database" is 8 bytes long, and "s-one" below is 5.
    EXPECT_EQ(8u, list.database->size);
    EXPECT_THAT(Paths(list), ElementsAre("a1.dat", "Sub\\s1.dat"));
    EXPECT_EQ(5u, list.files[1].size);
    EXPECT_EQ(1700000000, list.files[1].modified);
}

TEST_F(FileListRecordTest, IsReplacedByTheNextInstallation) {
    files.AddFile(kListPath, "DORV-Dateiliste 1\r\nOrdner=C:\\Alt\\Alpha\r\nDatei=1\t1\told.dat\r\n");
    CCopyEngine engine(scope.page);
    EXPECT_EQ(COPY_DONE, engine.CopySelectedDatasets());
    EXPECT_EQ("C:\\Dorv\\Alpha", ReadBack().folder);
    // The same medium without the injected failure: bad.dat is now listed, and old.dat of the
    // planted list is gone rather than merged in.
    EXPECT_THAT(Paths(ReadBack()), ElementsAre("a1.dat", "Sub\\s1.dat", "bad.dat"));
}

TEST(FileListFormat, ComesBackAsWritten) {
    InstalledFileList list;
    list.folder = "\\\\server\\planung\\Dorv\\Tonhagen & Sohn";
    list.database = ListedFile{"\\\\server\\planung\\Dorv\\Dorv_cbp.mdw", 78000, 946684800};
    // Values at the edges: an empty file, a negative time, a blank and umlauts in paths, and
    // 4294967297, which is 2^32 + 1 and would come back as 1 if sizes went through 32 bits.
    list.files = {{"Küche\\Schränke.dat", 0, -5}, {"a b\\c.d", 4294967297ULL, 1}};
    InstalledFileList back;
    std::string problem;
    ASSERT_TRUE(ParseFileList(FormatFileList(list), back, problem)) << problem;
    EXPECT_EQ(list.folder, back.folder);
    EXPECT_EQ(list.database->modified, back.database->modified);
    ASSERT_EQ(2u, back.files.size());
    EXPECT_EQ("Küche\\Schränke.dat", back.files[0].path);
    EXPECT_EQ(-5, back.files[0].modified);
    EXPECT_EQ(4294967297ULL, back.files[1].size);
}

struct BrokenList {
    // Becomes the gtest case name, so it has to be unique and free of blanks and punctuation.
    const char* name;
    // A std::string and not a char pointer, because the Nul case carries a zero byte inside its
    // text.
    std::string text;
    const char* problem;  // part of the message
};

class FileListRefused : public ::testing::TestWithParam<BrokenList> {};

TEST_P(FileListRefused, WithAMessageNamingTheLine) {
    InstalledFileList list;
    std::string problem;
    EXPECT_FALSE(ParseFileList(GetParam().text, list, problem));
    EXPECT_THAT(problem, HasSubstr(GetParam().problem));
}

// Path cases are refused by their form as well as by where they lead: a\..\..\x under C:\D would
// end at C:\x, but a\.\b is refused although it stays inside. The Nul case gives its length, 19 +
// 13 + 15 = 47 bytes for its three lines; without it the string would end at the zero byte and the
// entry would read as a plain file "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, FileListRefused,
    ::testing::Values(
        BrokenList{"Empty", "", "ist leer"},
        BrokenList{"OtherHeader", "[Setup]\r\n", "Zeile 1"},
        BrokenList{"NoFolder", "DORV-Dateiliste 1\r\nDatei=1\t1\ta.dat\r\n", "Ordner des Bestands fehlt"},
        BrokenList{"RelativeFolder", "DORV-Dateiliste 1\r\nOrdner=Dorv\\Alpha\r\n", "kein vollständiger Pfad"},
        BrokenList{"ParentStep", "DORV-Dateiliste 1\r\nOrdner=C:\\Dorv\\Alpha\r\nDatei=1\t1\t..\\Beta\\b.dat\r\n",
                   "liegt nicht im Ordner"},
        BrokenList{"InnerParentStep", "DORV-Dateiliste 1\r\nOrdner=C:\\D\r\nDatei=1\t1\ta\\..\\..\\x\r\n", "Zeile 3"},
        BrokenList{"FullPath", "DORV-Dateiliste 1\r\nOrdner=C:\\D\r\nDatei=1\t1\tC:\\Windows\\x.dll\r\n",
                   "liegt nicht im Ordner"},
        BrokenList{"Rooted", "DORV-Dateiliste 1\r\nOrdner=C:\\D\r\nDatei=1\t1\t\\Windows\\x.dll\r\n", "liegt nicht"},
        BrokenList{"Unc", "DORV-Dateiliste 1\r\nOrdner=C:\\D\r\nDatei=1\t1\t\\\\s\\x\\y\r\n", "liegt nicht"},
        BrokenList{"Slashes", "DORV-Dateiliste 1\r\nOrdner=C:\\D\r\nDatei=1\t1\t../x\r\n", "liegt nicht"},
        BrokenList{"DotPart", "DORV-Dateiliste 1\r\nOrdner=C:\\D\r\nDatei=1\t1\ta\\.\\b\r\n", "liegt nicht"},
        BrokenList{"BadSize", "DORV-Dateiliste 1\r\nOrdner=C:\\D\r\nDatei=x\t1\ta\r\n", "unvollständig"},
        BrokenList{"MissingTime", "DORV-Dateiliste 1\r\nOrdner=C:\\D\r\nDatei=1\ta\r\n", "unvollständig"},
        BrokenList{"UnknownLine", "DORV-Dateiliste 1\r\nOrdner=C:\\D\r\nrm -rf\r\n", "unbekannter Eintrag"},
        BrokenList{"Nul", std::string("DORV-Dateiliste 1\r\nOrdner=C:\\D\r\nDatei=1\t1\ta\0b\r\n", 47), "Nullzeichen"}),
    [](const ::testing::TestParamInfo<BrokenList>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace setup::test
