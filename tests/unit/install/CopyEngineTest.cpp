// The copy engine's logic on a file system held in memory, whose enumeration order is
// known, so order, pumps and abort points can be checked exactly.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/InstallScope.h"
#include "support/MemoryRegistry.h"
#include "install/CopyEngine.h"
#include "install/CopyPathBuffer.h"
#include "support/FakeFileSystem.h"

namespace setup::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

const char kAborted[] = "Kopiervorgang abgebrochen";
const char kStockKey[] = "SOFTWARE\\Kelvaro\\Version 2.0\\";

std::string FileFailed(const std::string& source) {
    return "Kopieren der Datei \"" + source + "\" fehlgeschlagen!\nVorgang wird fortgeführt.";
}

class CopyEngineTest : public ::testing::Test {
protected:
    CopyEngineTest() {
        scope.data.m_strSourceDir = "D:\\";
        scope.data.SetTargetPath("C:\\Dorv");
        files.AddDirectory("C:\\");
    }

    // The usual medium: Alpha has a nested tree and an empty directory, Beta one file,
    // Gamma is not selected.
    void MakeMedium() {
        files.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "database");
        files.AddFile("D:\\Dorv\\Alpha\\a1.dat", "a1");
        files.AddFile("D:\\Dorv\\Alpha\\Sub\\s1.dat", "s1");
        files.AddFile("D:\\Dorv\\Alpha\\Sub\\Deep\\d1.dat", "d1");
        files.AddFile("D:\\Dorv\\Alpha\\a2.dat", "a2");
        files.AddDirectory("D:\\Dorv\\Alpha\\Leer");
        files.AddFile("D:\\Dorv\\Beta\\b1.dat", "b1");
        files.AddFile("D:\\Dorv\\Gamma\\g1.dat", "g1");
        scope.AddStock("Alpha", "AL", 11, true, 4);
        scope.AddStock("Gamma", "GA", 33, false, 1);
        scope.AddStock("Beta", "BE", 22, true, 1);
    }

    int Run() {
        CCopyEngine engine(scope.page, scope.fs);
        const int code = engine.CopySelectedDatasets();
        EXPECT_EQ(0, scope.ui.WaitCursorCount()) << "busy cursor left on";
        return code;
    }

    FakeFileSystem files;
    MemoryRegistry registry;
    InstallScope scope{files, registry};
};

TEST_F(CopyEngineTest, CopiesDatabaseThenSelectedStocksDepthFirstAndRegistersThem) {
    MakeMedium();
    std::vector<int> cursorDuringCopies;
    scope.fs.beforeCopy = [&](const RecordedCopy&) { cursorDuringCopies.push_back(scope.ui.WaitCursorCount()); };

    EXPECT_EQ(COPY_DONE, Run());

    EXPECT_THAT(scope.fs.CopiedSources(),
                ElementsAre("D:\\Dorv\\Dorv_cbp.mdw", "D:\\Dorv\\Alpha\\a1.dat", "D:\\Dorv\\Alpha\\Sub\\s1.dat",
                            "D:\\Dorv\\Alpha\\Sub\\Deep\\d1.dat", "D:\\Dorv\\Alpha\\a2.dat", "D:\\Dorv\\Beta\\b1.dat"));
    std::vector<std::string> destinations;
    for (const RecordedCopy& copy : scope.fs.copies) {
        destinations.push_back(copy.to);
    }
    EXPECT_THAT(destinations,
                ElementsAre("C:\\Dorv\\Dorv_cbp.mdw", "C:\\Dorv\\Alpha\\a1.dat", "C:\\Dorv\\Alpha\\Sub\\s1.dat",
                            "C:\\Dorv\\Alpha\\Sub\\Deep\\d1.dat", "C:\\Dorv\\Alpha\\a2.dat", "C:\\Dorv\\Beta\\b1.dat"));
    for (int count : cursorDuringCopies) EXPECT_GT(count, 0) << "copy without the busy cursor";

    EXPECT_THAT(scope.page.statusTexts,
                ElementsAre("Kopiere Datei ...Dorv_cbp.mdw", "Kopiere Badplandatei... a1.dat",
                            "Kopiere Badplandatei... s1.dat", "Kopiere Badplandatei... d1.dat",
                            "Kopiere Badplandatei... a2.dat", "Kopiere Badplandatei... b1.dat"));
    EXPECT_THAT(scope.page.progress, ElementsAre("range 0 5", "step 1", "pos 0", "range 0 5", "step 1", "stepit",
                                                 "stepit", "stepit", "stepit", "stepit"));

    EXPECT_TRUE(files.IsFile("C:\\Dorv\\Alpha\\Sub\\Deep\\d1.dat"));
    EXPECT_EQ("d1", files.Find("C:\\Dorv\\Alpha\\Sub\\Deep\\d1.dat")->data);
    EXPECT_TRUE(files.IsDirectory("C:\\Dorv\\Alpha\\Leer")) << "empty directory not recreated";
    EXPECT_FALSE(files.Find("C:\\Dorv\\Gamma"));
    EXPECT_THAT(scope.ui.Messages(), IsEmpty());

    // The wait box ran once, after the last copy, and recorded the two stocks.
    EXPECT_THAT(scope.ui.Log(), ElementsAre("show ", "hide ", "end  10"));
    EXPECT_TRUE(registry.HasKey(std::string(kStockKey) + "Alpha"));
    EXPECT_TRUE(registry.HasKey(std::string(kStockKey) + "Beta"));
    EXPECT_FALSE(registry.HasKey(std::string(kStockKey) + "Gamma"));
}

// Pumps come once at the start and once before each entry is taken; directories are made
// before their files are copied; a file whose source has no attribute to reset is asked
// nothing after its copy.
TEST_F(CopyEngineTest, PumpsBeforeEveryEntryAndWorksInOrder) {
    files.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "database");
    files.AddFile("D:\\Dorv\\S\\f.dat", "f");
    files.AddDirectory("D:\\Dorv\\S\\E");
    scope.AddStock("S", "S", 1, true, 1);
    scope.ui.onPump = [&](headless::HeadlessDialogWindow*) { scope.fs.log.push_back("pump"); };

    EXPECT_EQ(COPY_DONE, Run());

    // The stock's tree is walked once, one search per folder, before its first file; the
    // earlier installation's record is looked for first. The journal names the database
    // file before it is copied, and the stock's file before it is; it goes once the
    // record and the key are written.
    const std::string journal = "C:\\ProgramData\\Kelvaro\\Dateilisten\\S.journal";
    EXPECT_THAT(scope.fs.log,
                ElementsAre("pump", "query C:\\Dorv", "mkdir C:\\Dorv", "query D:\\Dorv\\Dorv_cbp.mdw", "query " + journal,
                            "append " + journal, "copy D:\\Dorv\\Dorv_cbp.mdw", "mkdir C:\\Dorv\\S\\",
                            "query C:\\ProgramData\\Kelvaro\\Dateilisten\\S.txt", "query " + journal, "open " + journal,
                            "query C:\\Dorv\\S", "find D:\\Dorv\\S\\*.*", "find D:\\Dorv\\S\\E\\*.*", "pump",
                            "query " + journal, "open " + journal, "append " + journal, "copy D:\\Dorv\\S\\f.dat",
                            "pump", "mkdir C:\\Dorv\\S\\E\\",
                            // the record of what the stock's copy put in place
                            "query C:\\Dorv\\Dorv_cbp.mdw", "query C:\\Dorv\\S\\f.dat",
                            "replace C:\\ProgramData\\Kelvaro\\Dateilisten\\S.txt", "pump" /* the wait box */,
                            // registered: the journal has served
                            "query " + journal, "delete " + journal));
}

struct OutcomeCase {
    const char* name;
    std::function<void(CopyEngineTest&, InstallScope&, FakeFileSystem&)> arrange;
    int code;
    std::vector<std::string> messages;
    std::vector<std::string> copied;  // sources, in order
};

class CopyEngineOutcome : public CopyEngineTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(CopyEngineOutcome, EndsWithItsCodeMessageAndNothingRegisteredOnFailure) {
    const OutcomeCase& c = GetParam();
    c.arrange(*this, scope, files);

    EXPECT_EQ(c.code, Run());

    EXPECT_THAT(scope.ui.Messages(), ElementsAreArray(c.messages));
    EXPECT_THAT(scope.fs.CopiedSources(), ElementsAreArray(c.copied));
    if (c.code != COPY_DONE) {
        EXPECT_THAT(scope.reg.log, IsEmpty()) << "registered after a failure";
        EXPECT_THAT(scope.ui.Log(), ::testing::Not(::testing::Contains("show "))) << "wait box shown";
    }
    if (c.code == COPY_NOTHING_SELECTED) {
        EXPECT_THAT(scope.fs.log, IsEmpty()) << "touched the disk";
        EXPECT_THAT(scope.page.progress, IsEmpty());
    }
}

const std::string kDb = "D:\\Dorv\\Dorv_cbp.mdw";

INSTANTIATE_TEST_SUITE_P(
    Outcomes, CopyEngineOutcome,
    ::testing::Values(
        OutcomeCase{"NothingSelected",
                    [](CopyEngineTest&, InstallScope& s, FakeFileSystem& f) {
                        f.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "db");
                        f.AddFile("D:\\Dorv\\A\\x.dat", "x");
                        s.AddStock("A", "A", 1, false, 1);
                    },
                    COPY_NOTHING_SELECTED,
                    {"Sie haben keine Dateien zum kopieren ausgewählt!\nBitte überprüfen Sie Ihre Angaben!"},
                    {}},
        OutcomeCase{"SelectedStocksWithoutFiles",
                    [](CopyEngineTest&, InstallScope& s, FakeFileSystem& f) {
                        f.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "db");
                        f.AddDirectory("D:\\Dorv\\A");
                        s.AddStock("A", "A", 1, true, 0);
                    },
                    COPY_NOTHING_SELECTED,
                    {"Sie haben keine Dateien zum kopieren ausgewählt!\nBitte überprüfen Sie Ihre Angaben!"},
                    {}},
        OutcomeCase{"DatabaseFileMissing",
                    [](CopyEngineTest&, InstallScope& s, FakeFileSystem& f) {
                        f.AddFile("D:\\Dorv\\A\\x.dat", "x");
                        s.AddStock("A", "A", 1, true, 1);
                    },
                    COPY_ABORTED,
                    {"Schwerwiegender Fehler beim Kopieren!\nVorgang wird abgebrochen\n"},
                    {kDb}},
        OutcomeCase{"SecondStockDirectoryMissing",
                    [](CopyEngineTest&, InstallScope& s, FakeFileSystem& f) {
                        f.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "db");
                        f.AddFile("D:\\Dorv\\A\\x.dat", "x");
                        s.AddStock("A", "A", 1, true, 1);
                        s.AddStock("Fehlt", "F", 2, true, 3);
                        s.AddStock("Nie", "N", 3, true, 1);
                    },
                    COPY_ABORTED,
                    {kAborted},
                    {kDb, "D:\\Dorv\\A\\x.dat"}},
        // Its files cannot be copied: reported like a file that could not be, in its place.
        OutcomeCase{"UnreadableSubdirectoryIsReportedAsNotCopied",
                    [](CopyEngineTest&, InstallScope& s, FakeFileSystem& f) {
                        f.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "db");
                        f.AddFile("D:\\Dorv\\A\\Zu\\z.dat", "z");
                        f.AddFile("D:\\Dorv\\A\\x.dat", "x");
                        s.AddStock("A", "A", 1, true, 2);
                        s.fs.Fail(FakeFileSystem::Call::kFind, "D:\\Dorv\\A\\Zu\\*.*");
                    },
                    COPY_DONE,
                    {FileFailed("D:\\Dorv\\A\\Zu")},
                    {kDb, "D:\\Dorv\\A\\x.dat"}},
        OutcomeCase{"SelectedStockWithoutStockNumberIsSkipped",
                    [](CopyEngineTest&, InstallScope& s, FakeFileSystem& f) {
                        f.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "db");
                        f.AddFile("D:\\Dorv\\Null\\n.dat", "n");
                        f.AddFile("D:\\Dorv\\A\\x.dat", "x");
                        s.AddStock("Null", "N", 0, true, 1);
                        s.AddStock("A", "A", 1, true, 1);
                    },
                    COPY_DONE,
                    {},
                    {kDb, "D:\\Dorv\\A\\x.dat"}}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST_F(CopyEngineTest, StockWithoutStockNumberStillCountsOnTheBar) {
    files.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "db");
    files.AddFile("D:\\Dorv\\Null\\n.dat", "n");
    files.AddFile("D:\\Dorv\\A\\x.dat", "x");
    scope.AddStock("Null", "N", 0, true, 1);
    scope.AddStock("A", "A", 1, true, 1);

    EXPECT_EQ(COPY_DONE, Run());
    EXPECT_EQ(2, scope.page.upper);
    EXPECT_EQ(1, scope.page.stepIts);
    EXPECT_THAT(scope.fs.log, ::testing::Not(::testing::Contains("find D:\\Dorv\\Null\\*.*")));
}

// An abort asked for before or while the database file is copied: the database file and
// the first file of the first stock are still copied, then the copy stops.
TEST_F(CopyEngineTest, AbortBeforeOrDuringDatabaseCopyStopsAfterFirstStockFile) {
    for (const bool duringCopy : {false, true}) {
        SCOPED_TRACE(duringCopy ? "during the database copy" : "before the database copy");
        FakeFileSystem media;
        MemoryRegistry keys;
        InstallScope s(media, keys);
        s.data.m_strSourceDir = "D:\\";
        s.data.SetTargetPath("C:\\Dorv");
        media.AddDirectory("C:\\");
        media.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "db");
        media.AddFile("D:\\Dorv\\A\\Sub\\first.dat", "1");
        media.AddFile("D:\\Dorv\\A\\second.dat", "2");
        media.AddFile("D:\\Dorv\\B\\b.dat", "b");
        s.AddStock("A", "A", 1, true, 2);
        s.AddStock("B", "B", 2, true, 1);
        if (duringCopy)
            s.fs.beforeCopy = [&](const RecordedCopy& copy) {
                if (copy.from == kDb) s.page.abort = true;
            };
        else
            s.ui.onPump = [&](headless::HeadlessDialogWindow*) { s.page.abort = true; };

        CCopyEngine engine(s.page, s.fs);
        EXPECT_EQ(COPY_ABORTED, engine.CopySelectedDatasets());

        EXPECT_THAT(s.fs.CopiedSources(), ElementsAre(kDb, "D:\\Dorv\\A\\Sub\\first.dat"));
        EXPECT_TRUE(media.IsFile("C:\\Dorv\\A\\Sub\\first.dat"));
        EXPECT_THAT(s.ui.Messages(), ElementsAre(kAborted));
        EXPECT_THAT(s.reg.log, IsEmpty());
        EXPECT_EQ(0, s.ui.WaitCursorCount());
    }
}

// The flag is tested after each file and each subdirectory entry, never after "." or "..":
// an abort that is already set still lets the first real entry through.
TEST_F(CopyEngineTest, AbortIsTestedAfterEachEntryButNotAfterDots) {
    files.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "db");
    files.AddDirectory("D:\\Dorv\\A\\Leer");
    files.AddFile("D:\\Dorv\\A\\x.dat", "x");
    scope.AddStock("A", "A", 1, true, 1);
    scope.ui.onPump = [&](headless::HeadlessDialogWindow*) { scope.page.abort = true; };

    EXPECT_EQ(COPY_ABORTED, Run());
    EXPECT_TRUE(files.IsDirectory("C:\\Dorv\\A\\Leer")) << "the subdirectory entry in hand is finished";
    EXPECT_THAT(scope.fs.CopiedSources(), ElementsAre(kDb)) << "abort not seen after a subdirectory";
}

TEST_F(CopyEngineTest, AbortInsideSubdirectoryEndsTheWholeCopy) {
    MakeMedium();
    scope.fs.beforeCopy = [&](const RecordedCopy& copy) {
        if (copy.from == "D:\\Dorv\\Alpha\\Sub\\s1.dat") scope.page.abort = true;
    };

    EXPECT_EQ(COPY_ABORTED, Run());
    EXPECT_THAT(scope.fs.CopiedSources(),
                ElementsAre(kDb, "D:\\Dorv\\Alpha\\a1.dat", "D:\\Dorv\\Alpha\\Sub\\s1.dat"));
    EXPECT_FALSE(files.Find("C:\\Dorv\\Alpha\\Sub\\Deep"));
    EXPECT_FALSE(files.Find("C:\\Dorv\\Beta"));
    EXPECT_THAT(scope.ui.Messages(), ElementsAre(kAborted));
}

// A failed copy is reported and the copy goes on; the bar still steps, and a destination
// left from an earlier run is made writable all the same.
TEST_F(CopyEngineTest, FailedFileCopyIsReportedStepsTheBarAndGoesOn) {
    MakeMedium();
    files.AddFile("C:\\Dorv\\Alpha\\a1.dat", "old", kAttrReadOnly);
    scope.fs.Fail(FakeFileSystem::Call::kCopy, "D:\\Dorv\\Alpha\\a1.dat");

    EXPECT_EQ(COPY_DONE, Run());
    EXPECT_THAT(scope.ui.Messages(), ElementsAre(FileFailed("D:\\Dorv\\Alpha\\a1.dat")));
    EXPECT_EQ(5, scope.page.stepIts);
    EXPECT_EQ(5, scope.page.pos);
    EXPECT_EQ(0u, files.Find("C:\\Dorv\\Alpha\\a1.dat")->attributes);
    EXPECT_EQ("old", files.Find("C:\\Dorv\\Alpha\\a1.dat")->data);
    EXPECT_TRUE(files.IsFile("C:\\Dorv\\Beta\\b1.dat"));
    EXPECT_TRUE(registry.HasKey(std::string(kStockKey) + "Beta"));
}

TEST_F(CopyEngineTest, FailedCopyWithoutDestinationResetsNothing) {
    MakeMedium();
    scope.fs.Fail(FakeFileSystem::Call::kCopy, "D:\\Dorv\\Beta\\b1.dat");

    EXPECT_EQ(COPY_DONE, Run());
    EXPECT_THAT(scope.fs.log, ::testing::Not(::testing::Contains("reset C:\\Dorv\\Beta\\b1.dat")));
    EXPECT_EQ(5, scope.page.stepIts);
}

// Stock files lose every attribute (a read-only file from a CD becomes writable); the
// database file keeps what the copy gave it.
TEST_F(CopyEngineTest, StockFilesOfEveryAttributeAreCopiedAndMadeWritable) {
    files.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "db", kAttrReadOnly);
    files.AddFile("D:\\Dorv\\A\\versteckt.dat", "h", kAttrHidden);
    files.AddFile("D:\\Dorv\\A\\system.sys", "s", kAttrSystem | kAttrHidden);
    files.AddFile("D:\\Dorv\\A\\LIESMICH", "r", kAttrReadOnly);
    scope.AddStock("A", "A", 1, true, 3);

    EXPECT_EQ(COPY_DONE, Run());
    for (const char* name : {"versteckt.dat", "system.sys", "LIESMICH"}) {
        const auto* node = files.Find(std::string("C:\\Dorv\\A\\") + name);
        ASSERT_TRUE(node) << name;
        EXPECT_EQ(0u, node->attributes) << name;
    }
    EXPECT_EQ(kAttrReadOnly, files.Find("C:\\Dorv\\Dorv_cbp.mdw")->attributes);
}

TEST_F(CopyEngineTest, FailingAttributeResetIsNotReported) {
    MakeMedium();
    files.AddFile("D:\\Dorv\\Beta\\b2.dat", "b2", kAttrReadOnly);
    scope.fs.FailEvery(FakeFileSystem::Call::kResetAttributes);

    EXPECT_EQ(COPY_DONE, Run());
    EXPECT_THAT(scope.ui.Messages(), IsEmpty());
    EXPECT_THAT(scope.fs.log, ::testing::Contains("reset C:\\Dorv\\Beta\\b2.dat"));
    EXPECT_TRUE(files.IsFile("C:\\Dorv\\Beta\\b1.dat"));
    EXPECT_TRUE(files.IsFile("C:\\Dorv\\Beta\\b2.dat"));
}

// Only the files whose source had an attribute to reset are reset after their copy; the
// others are asked nothing more.
TEST_F(CopyEngineTest, OnlyFilesWithAttributesAreResetAfterTheirCopy) {
    files.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "db");
    files.AddFile("D:\\Dorv\\A\\schlicht.dat", "p");
    files.AddFile("D:\\Dorv\\A\\nur.dat", "r", kAttrReadOnly);
    scope.AddStock("A", "A", 1, true, 2);

    EXPECT_EQ(COPY_DONE, Run());
    EXPECT_THAT(scope.fs.PathsOf(FakeFileSystem::Call::kResetAttributes), ElementsAre("C:\\Dorv\\A\\nur.dat"));
    // Each destination is asked about once, before its copy; nothing more after it.
    const std::vector<std::string> queried = scope.fs.PathsOf(FakeFileSystem::Call::kQuery);
    for (const char* destination : {"C:\\Dorv\\A\\nur.dat", "C:\\Dorv\\A\\schlicht.dat"})
        EXPECT_EQ(1, std::count(queried.begin(), queried.end(), destination)) << destination;
    EXPECT_EQ(0u, files.Find("C:\\Dorv\\A\\nur.dat")->attributes);
    EXPECT_EQ(0u, files.Find("C:\\Dorv\\A\\schlicht.dat")->attributes);
}

TEST(CopyPathBuffer, HoldsPathsOfUpTo258CharactersWithTwoNuls) {
    CCopyPathBuffer buffer;
    const std::string fits(258, 'a');
    ASSERT_TRUE(buffer.Set(fits));
    EXPECT_EQ(fits, std::string(buffer.Data()));
    EXPECT_EQ('\0', buffer.Data()[259]);

    EXPECT_FALSE(buffer.Set(std::string(259, 'b')));
    EXPECT_STREQ("", buffer.Data());
    EXPECT_EQ('\0', buffer.Data()[1]);

    EXPECT_FALSE(buffer.Set(std::string("a\0b", 3)));
}

// A path that does not fit the request buffer fails like any other copy: never cut, no
// request made for it, the bar steps and the copy goes on.
TEST_F(CopyEngineTest, PathTooLongForTheRequestFailsThatFileOnly) {
    files.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "db");
    const std::string longName(280, 'L');
    const std::string longSource = "D:\\Dorv\\A\\" + longName;
    files.AddFile(longSource, "long");
    files.AddFile("D:\\Dorv\\A\\kurz.dat", "k");
    scope.AddStock("A", "A", 1, true, 2);

    EXPECT_EQ(COPY_DONE, Run());
    EXPECT_THAT(scope.ui.Messages(), ElementsAre(FileFailed(longSource)));
    EXPECT_THAT(scope.fs.CopiedSources(), ElementsAre(kDb, "D:\\Dorv\\A\\kurz.dat"));
    EXPECT_EQ(2, scope.page.stepIts);
}

TEST_F(CopyEngineTest, DestinationTooLongFailsTheFileAndTheDatabase) {
    // 245 characters of target: the stock file's destination does not fit, nor, with a
    // longer target, does the database file's.
    files.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "db");
    files.AddFile("D:\\Dorv\\A\\eine_datei.dat", "x");
    scope.AddStock("A", "A", 1, true, 1);
    const std::string target = "C:\\" + std::string(237, 'T') + "\\Dorv";
    ASSERT_TRUE(scope.data.SetTargetPath(target));

    EXPECT_EQ(COPY_DONE, Run());
    // The stock's only file did not arrive, so the stock is reported as not registered.
    EXPECT_THAT(scope.ui.Messages(),
                ElementsAre(FileFailed("D:\\Dorv\\A\\eine_datei.dat"),
                            "Die folgenden Datenbestände konnten nicht registriert werden:\n\nA\nGrund: Keine seiner Dateien konnte in den "
        "Zielordner kopiert werden.\n\nOhne Registrierung finden die Planungsprogramme diese Daten nicht. Bitte beheben "
        "Sie die Ursache und führen Sie das Setup erneut aus."));
    EXPECT_THAT(scope.fs.CopiedSources(), ElementsAre(kDb));

    FakeFileSystem media;
    MemoryRegistry keys;
    InstallScope s(media, keys);
    s.data.m_strSourceDir = "D:\\";
    ASSERT_TRUE(s.data.SetTargetPath("C:\\" + std::string(243, 'T') + "\\Dorv"));
    media.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "db");
    media.AddFile("D:\\Dorv\\A\\x.dat", "x");
    s.AddStock("A", "A", 1, true, 1);
    CCopyEngine engine(s.page, s.fs);
    EXPECT_EQ(COPY_ABORTED, engine.CopySelectedDatasets());
    EXPECT_THAT(s.ui.Messages(), ElementsAre("Schwerwiegender Fehler beim Kopieren!\nVorgang wird abgebrochen\n"));
    EXPECT_THAT(s.fs.copies, IsEmpty());
}

TEST_F(CopyEngineTest, DirectoryLinkIsNeitherFollowedNorCopied) {
    files.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "db");
    files.AddFile("D:\\Dorv\\A\\x.dat", "x");
    files.AddDirectoryLink("D:\\Dorv\\A\\Verweis");
    scope.AddStock("A", "A", 1, true, 1);

    EXPECT_EQ(COPY_DONE, Run());
    EXPECT_FALSE(files.Find("C:\\Dorv\\A\\Verweis"));
    EXPECT_THAT(scope.fs.log, ::testing::Not(::testing::Contains("find D:\\Dorv\\A\\Verweis\\*.*")));
}

TEST_F(CopyEngineTest, LargeFileCountsKeepTheirFullRange) {
    files.AddFile("D:\\Dorv\\Dorv_cbp.mdw", "db");
    files.AddFile("D:\\Dorv\\A\\x.dat", "x");
    scope.AddStock("A", "A", 1, true, 70000);

    EXPECT_EQ(COPY_DONE, Run());
    EXPECT_EQ(70000, scope.page.upper);
}

// Each copied stock keeps the number of its files that failed in the last copy, so that
// a stock whose files did not arrive can be told apart from one whose files did.
TEST_F(CopyEngineTest, EachStockKeepsTheCountOfItsFailedFiles) {
    MakeMedium();
    struct Case {
        const char* failing;  // sources starting with this fail; empty: none
        int alpha;
        int beta;
    } const cases[] = {
        {"", 0, 0},
        {"D:\\Dorv\\Alpha\\a1.dat", 1, 0},
        {"D:\\Dorv\\Alpha\\", 4, 0},
        {"D:\\Dorv\\Beta\\", 0, 1},
        {"D:\\Dorv\\Alpha\\Sub\\", 2, 0},
    };
    // One run after the other on the same records: each run's count replaces the last. Every
    // file is copied again (as with /ALL), though the last run left it unchanged.
    scope.data.m_copySettings.copyAll = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        const std::string failing = c.failing;
        scope.fs.failIf = [&](FakeFileSystem::Call call, const std::string& from) {
            return call == FakeFileSystem::Call::kCopy && !failing.empty() && from.rfind(failing, 0) == 0;
        };
        EXPECT_EQ(COPY_DONE, Run());
        const CDataset& alpha = *scope.data.m_datasets.front();
        const CDataset& beta = *scope.data.m_datasets.back();
        EXPECT_EQ(c.alpha, alpha.m_nCopyFailures);
        EXPECT_EQ(4 - c.alpha, alpha.m_nCopiedFiles);
        EXPECT_EQ(c.beta, beta.m_nCopyFailures);
        EXPECT_EQ(1 - c.beta, beta.m_nCopiedFiles);
        EXPECT_EQ(0, (*std::next(scope.data.m_datasets.begin()))->m_nCopyFailures);  // Gamma: not copied
    }
}

// A copy that did not read its source whole and unchanged counts as not copied, whichever
// file it is: the file it would have replaced stays as it was. The next run copies it.
TEST_F(CopyEngineTest, ACopyThatReadItsSourceCutOrChangedLeavesTheOldFile) {
    using Fault = FakeFileSystem::ReadFault;
    const char kDatabaseFailed[] = "Schwerwiegender Fehler beim Kopieren!\nVorgang wird abgebrochen\n";
    struct Case {
        const char* what;
        Fault fault;
        std::string source, destination;
        int code;
        std::string message;
    };
    std::vector<Case> cases;
    for (const auto& [fault, what] : {std::pair{Fault::kShortRead, "read ends halfway"},
                                      std::pair{Fault::kSourceResized, "source grows"},
                                      std::pair{Fault::kSourceRetimed, "source gets a new time"}}) {
        cases.push_back({what, fault, "D:\\Dorv\\Alpha\\a1.dat", "C:\\Dorv\\Alpha\\a1.dat", COPY_DONE,
                         FileFailed("D:\\Dorv\\Alpha\\a1.dat")});
        cases.push_back({what, fault, "D:\\Dorv\\Dorv_cbp.mdw", "C:\\Dorv\\Dorv_cbp.mdw", COPY_ABORTED,
                         kDatabaseFailed});
    }
    MakeMedium();
    scope.data.m_copySettings.copyAll = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + ": " + c.what);
        files.AddFile(c.destination, "alt");
        files.Touch(c.destination, 77);
        const auto since = [this](size_t from) {
            const std::vector<std::string>& all = scope.ui.Messages();
            return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
        };
        size_t before = scope.ui.Messages().size();
        files.FaultRead(c.source, c.fault);
        EXPECT_EQ(c.code, Run());
        EXPECT_THAT(since(before), ::testing::Contains(c.message));
        const FakeFileSystem::Node* left = files.Find(c.destination);
        ASSERT_TRUE(left);
        EXPECT_EQ("alt", left->data);
        EXPECT_EQ(77, left->modified);
        if (c.code == COPY_DONE) {
            EXPECT_EQ(1, scope.data.m_datasets.front()->m_nCopyFailures);
        }

        before = scope.ui.Messages().size();
        EXPECT_EQ(COPY_DONE, Run());
        EXPECT_THAT(since(before), IsEmpty());
        EXPECT_EQ(files.Find(c.source)->data, files.Find(c.destination)->data);
    }
}

}  // namespace
}  // namespace setup::test
