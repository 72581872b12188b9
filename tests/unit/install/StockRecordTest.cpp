// The stock's record: written by the copy when a stock's copy ends and by a registration in
// place, read back, refused when broken, not trusted or naming paths outside the stock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/InstallScope.h"
#include "support/MemoryRegistry.h"
#include "install/CopyEngine.h"
#include "install/StockRecord.h"
#include "base/TextCase.h"
#include "support/FakeFileSystem.h"

namespace setup::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// This is the path ReadStockRecord("Alpha") reads from and has to agree with what StockRecordPath
// builds. Tests that plant a record themselves, or mark one as not trusted, do it under this name;
// at any other path the reader would not meet it.
const char kListPath[] = "C:\\ProgramData\\Kelvaro\\Dateilisten\\Alpha.txt";

// The fixture holds a small medium on D: and a target on C:, both in memory. A test lets
// CCopyEngine run or plants a record at kListPath, then reads with ReadStockRecord. That function
// is given no file system, yet it reads what the copy wrote to files, so the scope has to live as
// long as the test.
class FileListRecordTest : public ::testing::Test {
protected:
    FileListRecordTest() {
        scope.data.m_strSourceDir = "D:\\";
        scope.data.SetTargetPath("C:\\Dorv");
        files.AddDirectory("C:\\");
        // The content is eight bytes long, the size the record is later expected to give for the
        // database.
        files.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "database");
        files.AddFile("D:\\Dorv\\Alpha\\a1.dat", "a1");
        files.AddFile("D:\\Dorv\\Alpha\\Sub\\s1.dat", "s-one");
        // A fixed time, so that the record's time for this file can be compared with an exact
        // number after the copy.
        files.Touch("D:\\Dorv\\Alpha\\Sub\\s1.dat", 1700000000);
        files.AddFile("D:\\Dorv\\Alpha\\bad.dat", "x");
        // The last number matches the files below the stock's folder: a1.dat, Sub\s1.dat and
        // bad.dat make 3. The long-named stock further down passes 1 for its single file.
        scope.AddStock("Alpha", "AL", 11, true, 3);
    }

    // Uses EXPECT because ASSERT needs a function that returns void. After a failed read the test
    // therefore goes on with whatever the record holds, and the problem text is in the output.
    StockRecord ReadBack() {
        StockRecord record;
        std::string problem;
        EXPECT_EQ(RecordRead::kRead, ReadStockRecord("Alpha", record, problem)) << problem;
        return record;
    }

    FakeFileSystem files;
    MemoryRegistry registry;
    // Declared last because members are built in the order of their declaration and the scope is
    // built from the other two. It is also destroyed before them.
    InstallScope scope{files, registry};
};

// Keeps the record's order, so ElementsAre on the result checks the order of the files as well as
// their names.
std::vector<std::string> Paths(const StockRecord& list) {
    std::vector<std::string> paths;
    for (const RecordedFile& file : list.files) paths.push_back(file.path);
    return paths;
}

TEST_F(FileListRecordTest, ListsExactlyTheFilesTheCopyPutInPlaceWithSizeAndTime) {
    // Must be set before the engine runs. The failure is tied to the path on the medium, so the
    // other two files of the stock still copy.
    files.Fail(FakeFileSystem::Call::kCopy, "D:\\Dorv\\Alpha\\bad.dat");
    CCopyEngine engine(scope.page, scope.fs);
    // One file that fails does not change the result of the run. Only the record shows that
    // bad.dat is not in place.
    EXPECT_EQ(COPY_DONE, engine.CopySelectedDatasets());

    const StockRecord list = ReadBack();
    EXPECT_EQ("C:\\Dorv\\Alpha", list.folder);
    EXPECT_EQ(RecordKind::kInstalled, list.kind);
    EXPECT_EQ(IdentityOf("C:\\Dorv\\Alpha"), list.identity);
    // Folders are given relative to the stock's folder, and that folder itself is not in the list.
    EXPECT_THAT(list.folders, ElementsAre("Sub"));
    EXPECT_FALSE(list.beingRemoved);
    // The database is optional and is dereferenced below, so the test has to stop here if there is
    // none.
    ASSERT_TRUE(list.database);
    // A full path, unlike those of the stock's files: the database lies beside the stock's folder,
    // not below it.
    EXPECT_EQ("C:\\Dorv\\Dorv_cbp.mdw", list.database->path);
    EXPECT_EQ(8u, list.database->size);
    // The order matters here, as the lines below reach the files by index: 0 is a1.dat, 1 is
    // Sub\s1.dat.
    EXPECT_THAT(Paths(list), ElementsAre("a1.dat", "Sub\\s1.dat"));
    EXPECT_EQ(5u, list.files[1].size);
    EXPECT_EQ(1700000000, list.files[1].modified);
    // The fingerprint of what the copy read, for each file it copied.
    EXPECT_EQ(FingerprintOf("a1"), list.files[0].fingerprint);
    EXPECT_EQ(FingerprintOf("s-one"), list.files[1].fingerprint);
}

// Each file line, with and without a fingerprint (a record of an earlier version has none),
// reads back as it was written; a fingerprint that is not one breaks the record.
TEST(FileListFingerprints, ReadBackWithAndWithoutAndABrokenOneIsRefused) {
    struct Case {
        const char* line;
        bool readable;
        std::optional<Fingerprint> fingerprint;
        const char* path;
    };
    // The fields are size, time, an optional fingerprint and the path, parted by tabs. Of the 32
    // hex digits the first 16 give the first number and the last 16 the second, here 0xff. Refused
    // are four digits instead of 32, capital hex digits, and a fingerprint with no path behind it,
    // which is not taken for a path.
    const Case cases[] = {
        {"Datei=2\t5\ta.dat", true, std::nullopt, "a.dat"},
        {"Datei=2\t5\txxh3:0123456789abcdef00000000000000ff\tSub\\a.dat", true,
         Fingerprint{0x0123456789abcdefull, 0xffull}, "Sub\\a.dat"},
        {"Datei=2\t5\txxh3:0123\ta.dat", false, std::nullopt, ""},
        {"Datei=2\t5\txxh3:0123456789ABCDEF00000000000000ff\ta.dat", false, std::nullopt, ""},
        {"Datei=2\t5\txxh3:0123456789abcdef00000000000000ff", false, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        StockRecord record;
        std::string problem;
        // The lines stand in the order FormatStockRecord writes them, with CR LF, because the text
        // is compared byte for byte with its output below.
        const std::string text = std::string("DORV-Dateiliste 2\r\nBestand=A\r\nArt=Installation\r\nOrdner=C:\\D\r\n") + c.line + "\r\n";
        ASSERT_EQ(c.readable, ParseStockRecord(text, record, problem)) << problem;
        // What a refused text leaves in the record is not part of the rule, so it is not looked
        // at.
        if (!c.readable) continue;
        ASSERT_EQ(1u, record.files.size());
        EXPECT_EQ(c.path, record.files[0].path);
        EXPECT_EQ(c.fingerprint, record.files[0].fingerprint);
        // Writing must neither add a fingerprint to a file that had none nor drop one that was
        // there.
        EXPECT_EQ(text, FormatStockRecord(record));
    }
}

TEST(FileListFingerprints, TheTextOfAFingerprintComesBack) {
    // No bytes, one byte and a long run, as XXH3 handles short and long input in different ways.
    for (const std::string& bytes : std::vector<std::string>{"", "a", std::string(100000, 'z')}) {
        const Fingerprint fingerprint = FingerprintOf(bytes);
        EXPECT_EQ(fingerprint, ParseFingerprint(FingerprintText(fingerprint)));
        CFingerprinter parts;
        // Feeding in two parts must give the same as all at once. The split is 0 and 0 for the
        // empty text, 0 and 1 for "a", 33333 and 66667 for the long one, so empty updates are
        // covered too.
        parts.Update(bytes.data(), bytes.size() / 3);
        parts.Update(bytes.data() + bytes.size() / 3, bytes.size() - bytes.size() / 3);
        EXPECT_EQ(fingerprint, parts.Result());
    }
    // Without this a fingerprint that is the same for all input would pass the checks above.
    EXPECT_NE(FingerprintOf("a"), FingerprintOf("b"));
}

TEST_F(FileListRecordTest, IsReplacedByTheNextInstallation) {
    // The old list differs from the new installation in version, folder and file, so anything
    // carried over from it would show below.
    files.AddFile(kListPath, "DORV-Dateiliste 1\r\nOrdner=C:\\Alt\\Alpha\r\nDatei=1\t1\told.dat\r\n");
    CCopyEngine engine(scope.page, scope.fs);
    EXPECT_EQ(COPY_DONE, engine.CopySelectedDatasets());
    EXPECT_EQ("C:\\Dorv\\Alpha", ReadBack().folder);
    // No copy is set to fail in this test, so bad.dat is in the list here, and old.dat is gone.
    EXPECT_THAT(Paths(ReadBack()), ElementsAre("a1.dat", "Sub\\s1.dat", "bad.dat"));
}

TEST(FileListFormat, ComesBackAsWritten) {
    StockRecord list;
    list.section = "Tonhagen & Sohn";
    list.folder = "\\\\server\\planung\\Dorv\\Tonhagen & Sohn";
    // The second number has its top bit set, so it comes back only if it is read as unsigned 64
    // bits.
    list.identity = FolderIdentity{0x1234abcd, 0xfedcba9876543210ULL};
    list.beingRemoved = true;
    list.database = RecordedFile{"\\\\server\\planung\\Dorv\\Dorv_cbp.mdw", 78000, 946684800, std::nullopt};
    // The values sit at the edges: an empty file, a time before zero, and a size of 2^32 + 1,
    // which would come back as 1 if it were cut to 32 bits.
    list.files = {{"Küche\\Schränke.dat", 0, -5}, {"a b\\c.d", 4294967297ULL, 1}};
    list.folders = {"Küche", "a b"};
    StockRecord back;
    std::string problem;
    ASSERT_TRUE(ParseStockRecord(FormatStockRecord(list), back, problem)) << problem;
    EXPECT_EQ(list.section, back.section);
    EXPECT_EQ(list.folder, back.folder);
    EXPECT_EQ(list.identity, back.identity);
    EXPECT_TRUE(back.beingRemoved);
    EXPECT_EQ(list.database->modified, back.database->modified);
    ASSERT_EQ(2u, back.files.size());
    EXPECT_EQ("Küche\\Schränke.dat", back.files[0].path);
    EXPECT_EQ(-5, back.files[0].modified);
    EXPECT_EQ(4294967297ULL, back.files[1].size);
    EXPECT_EQ(list.folders, back.folders);
    // Covers the fields not compared one by one, such as the database's path and size, and shows
    // that a second writing changes nothing.
    EXPECT_EQ(FormatStockRecord(list), FormatStockRecord(back));
}

TEST(FileListFormat, AnOlderListReadsAsAnInstallationOfTheFoldersHoldingItsFiles) {
    StockRecord record;
    std::string problem;
    // This version has no lines for made folders, so they are derived from the files. a\b\c.dat
    // gives a and a\b; A\d.dat gives A, which is a again without regard to case; e.dat lies
    // directly in the stock's folder and gives none.
    ASSERT_TRUE(ParseStockRecord("DORV-Dateiliste 1\r\nOrdner=C:\\Dorv\\Alpha\r\nDatei=1\t1\ta\\b\\c.dat\r\n"
                                 "Datei=1\t1\tA\\d.dat\r\nDatei=1\t1\te.dat\r\n",
                                 record, problem))
        << problem;
    EXPECT_EQ(RecordKind::kInstalled, record.kind);
    EXPECT_FALSE(record.identity);
    EXPECT_THAT(record.folders, ElementsAre("a", "a\\b"));
}

TEST(FileListName, ALongSectionNameGetsAShortNameOfItsOwn) {
    const std::string longName(200, 'x');
    const std::string path = StockRecordPath("C:\\ProgramData", longName);
    // The folder takes 35 characters and ".txt" four, so the full name would make 239. Below 120,
    // at most 80 are left for the name.
    EXPECT_LT(path.size(), 120u);
    EXPECT_TRUE(path.starts_with("C:\\ProgramData\\Kelvaro\\Dateilisten\\xxxx")) << path;
    // The same file, as file names are found without regard to case.
    EXPECT_TRUE(EqualsNoCase(path, StockRecordPath("C:\\ProgramData", std::string(200, 'X'))));
    // Both names begin with the same 200 characters. If the name were merely cut, the two stocks
    // would share one file and overwrite each other's record.
    EXPECT_NE(path, StockRecordPath("C:\\ProgramData", longName + "y"));
    EXPECT_EQ("C:\\ProgramData\\Kelvaro\\Dateilisten\\Glasora.txt", StockRecordPath("C:\\ProgramData", "Glasora"));
}

TEST_F(FileListRecordTest, ALongSectionNameInstallsAndItsRecordReadsBack) {
    const std::string longName(150, 'L');
    files.AddFile("D:\\Dorv\\" + longName + "\\l.dat", "l");
    scope.AddStock(longName, "LL", 12, true, 1);
    CCopyEngine engine(scope.page, scope.fs);
    EXPECT_EQ(COPY_DONE, engine.CopySelectedDatasets());
    StockRecord record;
    std::string problem;
    ASSERT_EQ(RecordRead::kRead, ReadStockRecord(longName, record, problem)) << problem;
    // The shortened file name no longer spells the section, so the full name has to come from
    // inside the record.
    EXPECT_EQ(longName, record.section);
    EXPECT_THAT(Paths(record), ElementsAre("l.dat"));
}

TEST_F(FileListRecordTest, ARecordNotTrustedIsNotUsed) {
    CCopyEngine engine(scope.page, scope.fs);
    EXPECT_EQ(COPY_DONE, engine.CopySelectedDatasets());
    // Set after the copy, so the record itself is complete and only the missing trust can be the
    // cause of the refusal.
    files.untrustedRecords.insert(kListPath);
    StockRecord record;
    std::string problem;
    EXPECT_EQ(RecordRead::kUnusable, ReadStockRecord("Alpha", record, problem));
    EXPECT_THAT(problem, HasSubstr("nicht vertraut"));
}

TEST_F(FileListRecordTest, ARecordOfAnotherStockIsNotUsed) {
    // Well formed, but under Alpha's file name. The stock a record belongs to is decided by its
    // Bestand line, not by where it lies.
    files.AddFile(kListPath, "DORV-Dateiliste 2\r\nBestand=Beta\r\nArt=Installation\r\nOrdner=C:\\Dorv\\Beta\r\n");
    StockRecord record;
    std::string problem;
    EXPECT_EQ(RecordRead::kUnusable, ReadStockRecord("Alpha", record, problem));
    EXPECT_THAT(problem, HasSubstr("gehört zum Bestand Beta"));
}

struct BrokenList {
    // Becomes part of the test's name, so it may hold only letters and digits and must differ from
    // the others.
    const char* name;
    // A std::string because one text holds a zero byte. That case gives its length, 19 + 13 + 15 =
    // 47 for its three lines; without it the text would end at the zero.
    std::string text;
    const char* problem;  // part of the message
};

class FileListRefused : public ::testing::TestWithParam<BrokenList> {};

TEST_P(FileListRefused, WithAMessageNamingTheLine) {
    StockRecord list;
    std::string problem;
    EXPECT_FALSE(ParseStockRecord(GetParam().text, list, problem));
    // Checks the reason too, so a text refused for some other fault does not pass.
    EXPECT_THAT(problem, HasSubstr(GetParam().problem));
}

// Each text has one fault, so the message can be tied to it. A path is refused for its form, not
// only for where it leads: a\..\..\x climbs one step above the folder, while a\.\b would stay
// inside and is refused all the same. Angelegt is known in version 2 only, so under a version 1
// header it is an unknown entry.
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
        BrokenList{"Nul", std::string("DORV-Dateiliste 1\r\nOrdner=C:\\D\r\nDatei=1\t1\ta\0b\r\n", 47), "Steuerzeichen"},
        BrokenList{"NoSection", "DORV-Dateiliste 2\r\nOrdner=C:\\D\r\n", "Name des Bestands fehlt"},
        BrokenList{"SectionAPath", "DORV-Dateiliste 2\r\nBestand=..\\..\\x\r\nOrdner=C:\\D\r\n", "taugt nicht"},
        BrokenList{"UnknownKind", "DORV-Dateiliste 2\r\nBestand=A\r\nArt=alles\r\nOrdner=C:\\D\r\n", "unbekannte Art"},
        BrokenList{"MadeFolderOutside", "DORV-Dateiliste 2\r\nBestand=A\r\nOrdner=C:\\D\r\nAngelegt=..\r\n", "liegt nicht"},
        BrokenList{"BadIdentity", "DORV-Dateiliste 2\r\nBestand=A\r\nOrdner=C:\\D\r\nKennung=12\r\n", "Kennung"},
        BrokenList{"InPlaceWithFiles",
                   "DORV-Dateiliste 2\r\nBestand=A\r\nArt=am Ort registriert\r\nOrdner=C:\\D\r\nDatei=1\t1\ta\r\n",
                   "keine Dateien"},
        BrokenList{"NewKeysInAnOldList", "DORV-Dateiliste 1\r\nOrdner=C:\\D\r\nAngelegt=a\r\n", "unbekannter Eintrag"}),
    [](const ::testing::TestParamInfo<BrokenList>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace setup::test
