// Removing installed stocks, and the status table.
#include "UpkeepFixture.h"

namespace setup::test {
namespace {

using ::testing::ElementsAre;

// One removal and what must be true after it. The cases fill the fields by position, so a new
// field belongs at the end and needs a default, as keyGone has.
struct RemoveCase {
    const char* name;
    std::function<void(UpkeepTest&)> arrange;
    const char* commandLine;
    // In the cases below 0 means that nothing was left against expectation, 2 that the named stock
    // is not registered, 4 that something stayed behind, and 6 that the key could not be deleted.
    int code;
    std::vector<std::string> present;  // paths that must stay
    std::vector<std::string> gone;     // paths that must be gone
    std::vector<std::string> logged;
    bool keyGone = true;               // Alpha's key
};

class RemoveCases : public UpkeepTest, public ::testing::WithParamInterface<RemoveCase> {};

// Each case starts from a full installation, changes it, runs one command and then compares files,
// log and keys. The checks after the lists hold for the whole suite, so a case need not repeat
// them.
TEST_P(RemoveCases, DeletesOnlyWhatTheInstallationPutThere) {
    const RemoveCase& c = GetParam();
    Install();
    c.arrange(*this);
    EXPECT_EQ(c.code, Run(c.commandLine)) << LogText();
    for (const std::string& path : c.present) EXPECT_TRUE(files.Find(path)) << path << " deleted\n" << LogText();
    for (const std::string& path : c.gone) EXPECT_FALSE(files.Find(path)) << path << " left\n" << LogText();
    for (const std::string& part : c.logged) EXPECT_TRUE(Logged(part)) << part << "\n" << LogText();
    // For a stock that was to stay untouched, or whose key could not go, the case sets keyGone to
    // false and the key must still be there.
    EXPECT_EQ(!c.keyGone, registry.HasKey(kKeyAlpha));
    // Beta's key may be missing only if the command line names Beta.
    EXPECT_TRUE(registry.HasKey(kKeyBeta) || std::string(c.commandLine).find("Beta") != std::string::npos);
    EXPECT_TRUE(files.Find("D:\\Dorv\\Alpha\\a1.dat")) << "the medium was touched";
}

const char kRemoveAlpha[] = "/REMOVE /STOCKS=Alpha /VERYSILENT";
// The two files the log counts as "2 Dateien gelöscht". The shared database file is not among
// them, as it belongs to no single stock.
const std::vector<std::string> kAlphaFiles{"C:\\Dorv\\Alpha\\a1.dat", "C:\\Dorv\\Alpha\\Sub\\s1.dat"};
// What has to survive when Alpha alone is removed; the database file is in the list because Beta
// still uses it.
const std::vector<std::string> kBetaAndDatabase{"C:\\Dorv\\Beta\\b1.dat", "C:\\Dorv\\Dorv_cbp.mdw"};

// Writes the record's text directly instead of through WriteStockRecord, so that a case can supply
// lines that are malformed.
void BreakList(UpkeepTest& t, const std::string& text) { t.files.AddFile(kListAlpha, text); }

// Whatever stays also keeps the folders above it: Sub\mine.txt keeps Sub and Alpha, while a
// changed a1.dat keeps Alpha but lets Sub go. When the last stocks go in one run, the database
// file follows and then C:\Dorv, since the installation made that folder. Without a record the key
// goes and the files stay, with code 4; registered in place they stay too, but that is the
// expected end and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveCases,
    ::testing::Values(
        RemoveCase{"Plain", [](UpkeepTest&) {}, kRemoveAlpha, 0, kBetaAndDatabase,
                   {"C:\\Dorv\\Alpha", kListAlpha}, {"2 Dateien gelöscht"}},
        RemoveCase{"LastStockTakesTheDatabase", [](UpkeepTest&) {}, "/REMOVE /STOCKS=Alpha,Beta /VERYSILENT", 0,
                   {}, {"C:\\Dorv\\Alpha", "C:\\Dorv\\Beta", "C:\\Dorv\\Dorv_cbp.mdw", "C:\\Dorv"},
                   {"Ordner entfernt: C:\\Dorv (von der Installation angelegt)"}},
        RemoveCase{"AddedFileStays", [](UpkeepTest& t) { t.files.AddFile("C:\\Dorv\\Alpha\\Sub\\mine.txt", "m"); },
                   kRemoveAlpha, 4, {"C:\\Dorv\\Alpha\\Sub\\mine.txt"}, kAlphaFiles,
                   {"Bleibt: Sub\\mine.txt"}},
        RemoveCase{"ChangedFileStays", [](UpkeepTest& t) { t.files.Touch("C:\\Dorv\\Alpha\\a1.dat", 5); },
                   kRemoveAlpha, 4, {"C:\\Dorv\\Alpha\\a1.dat"}, {"C:\\Dorv\\Alpha\\Sub"}, {"Bleibt: a1.dat"}},
        RemoveCase{"EditedWithTheSameSizeAndTimeStays",
                   [](UpkeepTest& t) {
                       // Kept so that it can be put back after the rewrite. "alpha ONE" has nine
                       // characters like "alpha one", so size and time both match the installed
                       // file and only comparing the contents shows the edit.
                       const int64_t time = t.files.Find("C:\\Dorv\\Alpha\\a1.dat")->modified;
                       t.files.AddFile("C:\\Dorv\\Alpha\\a1.dat", "alpha ONE");
                       t.files.Touch("C:\\Dorv\\Alpha\\a1.dat", time);
                   },
                   kRemoveAlpha, 4, {"C:\\Dorv\\Alpha\\a1.dat"}, {"C:\\Dorv\\Alpha\\Sub"},
                   {"Bleibt: a1.dat (Inhalt seit der Installation geändert)"}},
        RemoveCase{"FileReplacedByALinkStays",
                   [](UpkeepTest& t) { t.files.AddFileLink("C:\\Dorv\\Alpha\\a1.dat", "alpha one"); }, kRemoveAlpha,
                   4, {"C:\\Dorv\\Alpha\\a1.dat"}, {"C:\\Dorv\\Alpha\\Sub"}, {"Bleibt: a1.dat"}},
        RemoveCase{"NotRegistered", [](UpkeepTest&) {}, "/REMOVE /STOCKS=Gamma /VERYSILENT", 2, kAlphaFiles, {},
                   {"Bestand Gamma ist nicht registriert."}, false},
        RemoveCase{"PathOutsideTheRecordedFolder",
                   [](UpkeepTest& t) {
                       // Same relative name as an installed file, but in a folder the record does
                       // not name. The key and the record now point to different folders; neither
                       // is touched, and the log names both as left.
                       t.files.AddFile("C:\\Wichtig\\Alpha\\a1.dat", "alpha one");
                       t.PutString(kKeyAlpha, "Pfad", "C:\\Wichtig\\Alpha");
                   },
                   kRemoveAlpha, 4, {"C:\\Wichtig\\Alpha\\a1.dat", "C:\\Dorv\\Alpha\\a1.dat"}, {kListAlpha},
                   {"Regel \"nur der bei der Installation verzeichnete Ordner\": C:\\Wichtig\\Alpha",
                    "Bleibt: C:\\Wichtig\\Alpha", "Bleibt: C:\\Dorv\\Alpha"}},
        RemoveCase{"BrokenList", [](UpkeepTest& t) { BreakList(t, "DORV-Dateiliste 1\r\nOrdner=C:\\Dorv\\Alpha\r\nDatei=x"); },
                   kRemoveAlpha, 4, kAlphaFiles, {}, {"Die Dateiliste ist in Zeile 3 beschädigt"}},
        RemoveCase{"ListLeadingOutside",
                   [](UpkeepTest& t) {
                       // Seen from C:\Dorv\Alpha this entry is C:\Dorv\Dorv_cbp.mdw, the database
                       // file Beta still uses. An entry that leaves the stock's folder makes the
                       // run delete none of Alpha's files.
                       BreakList(t, "DORV-Dateiliste 1\r\nOrdner=C:\\Dorv\\Alpha\r\nDatei=8\t1\t..\\Dorv_cbp.mdw\r\n");
                   },
                   kRemoveAlpha, 4, kAlphaFiles, {}, {"liegt nicht im Ordner des Bestands"}},
        RemoveCase{"FolderReplacedByALink",
                   [](UpkeepTest& t) {
                       // The folder has to go first so that the link can take its path. The record
                       // still names this path, but what lies behind a link is not what the
                       // installation made, so the link itself stays as well.
                       t.files.Remove("C:\\Dorv\\Alpha");
                       t.files.AddDirectoryLink("C:\\Dorv\\Alpha");
                   },
                   kRemoveAlpha, 4, {"C:\\Dorv\\Alpha", "C:\\Dorv\\Dorv_cbp.mdw"}, {}, {"ist eine Verknüpfung"}},
        RemoveCase{"PathNamesAFile",
                   [](UpkeepTest& t) {
                       // Here the recorded path exists but is a file. Checking only that something
                       // is there would not be enough before deleting.
                       t.files.Remove("C:\\Dorv\\Alpha");
                       t.files.AddFile("C:\\Dorv\\Alpha", "x");
                   },
                   kRemoveAlpha, 4, {"C:\\Dorv\\Alpha"}, {}, {"liegt kein Ordner"}},
        RemoveCase{"WithoutRecordOnlyTheKeyEvenWithTheMedium",
                   [](UpkeepTest& t) { t.files.Remove(kListAlpha); },
                   kRemoveAlpha, 4, {"C:\\Dorv\\Alpha\\a1.dat", "C:\\Dorv\\Alpha\\Sub\\s1.dat", "C:\\Dorv\\Dorv_cbp.mdw"},
                   {}, {"keine Dateiliste (von einer älteren Version registriert)", "Bleibt: C:\\Dorv\\Alpha"}},
        RemoveCase{"RegisteredInPlaceLosesOnlyItsKey", [](UpkeepTest& t) { t.RegisterAlphaInPlace(); },
                   kRemoveAlpha, 0, {"D:\\Dorv\\Alpha\\a1.dat", "D:\\Dorv\\Alpha\\Sub\\s1.dat", "D:\\Dorv\\Dorv_cbp.mdw"},
                   {kListAlpha}, {"am Ort registriert"}},
        RemoveCase{"PathAtTheMediumIsRefused", [](UpkeepTest& t) { t.PutString(kKeyAlpha, "Pfad", "D:\\Dorv\\Alpha"); },
                   kRemoveAlpha, 4, {"D:\\Dorv\\Alpha\\a1.dat", "C:\\Dorv\\Alpha\\a1.dat"}, {},
                   {"Regel \"nur der bei der Installation verzeichnete Ordner\": D:\\Dorv\\Alpha"}},
        RemoveCase{"UserMadeEmptyFolderStaysAndIsNamed",
                   [](UpkeepTest& t) { t.files.AddDirectory("C:\\Dorv\\Alpha\\Sub\\Leer"); }, kRemoveAlpha, 4,
                   {"C:\\Dorv\\Alpha\\Sub\\Leer"}, kAlphaFiles,
                   {"Bleibt: Sub\\Leer\\ (Ordner nicht von der Installation)"}},
        RemoveCase{"FolderListingFailsPartWay",
                   [](UpkeepTest& t) { t.files.FailListingAfter("C:\\Dorv\\Alpha\\Sub", 0); }, kRemoveAlpha, 4,
                   {"C:\\Dorv\\Alpha\\Sub\\s1.dat"}, {"C:\\Dorv\\Alpha\\a1.dat"},
                   {"Bleibt: Sub\\ (Ordner nicht vollständig lesbar)"}},
        RemoveCase{"KeyCannotBeDeleted", [](UpkeepTest& t) { t.registry.Put(std::string(kKeyAlpha) + "\\Unter", "x", kRegSz, {0}); },
                   kRemoveAlpha, 6, kAlphaFiles, {}, {"lässt sich nicht löschen"}, false},
        RemoveCase{"KeyDeletedByHandIsRemovedByItsRecord",
                   [](UpkeepTest& t) { ASSERT_EQ(0, t.registry.DeleteKey(kKeyAlpha)); }, kRemoveAlpha, 0,
                   kBetaAndDatabase, {"C:\\Dorv\\Alpha", kListAlpha},
                   {"sein Registry-Schlüssel fehlt; er wird nach seiner Dateiliste entfernt", "2 Dateien gelöscht"}},
        RemoveCase{"KeyDeletedByHandAndAFileAddedStays",
                   [](UpkeepTest& t) {
                       // The key is gone before the run, so the suite's check of Alpha's key says
                       // little here. That the record steered the removal shows in the installed
                       // files being gone.
                       ASSERT_EQ(0, t.registry.DeleteKey(kKeyAlpha));
                       // Not in the record, so it stays and turns the code from 0, as in the case
                       // before, into 4.
                       t.files.AddFile("C:\\Dorv\\Alpha\\mine.txt", "m");
                   },
                   kRemoveAlpha, 4, {"C:\\Dorv\\Alpha\\mine.txt"}, kAlphaFiles, {"Bleibt: mine.txt"}},
        RemoveCase{"NamedTwiceInAnyCaseIsOneStock", [](UpkeepTest&) {}, "/REMOVE /STOCKS=Alpha,alpha,ALPHA /VERYSILENT",
                   0, kBetaAndDatabase, {"C:\\Dorv\\Alpha", kListAlpha}, {"2 Dateien gelöscht"}},
        RemoveCase{"TemporariesOfAKilledRunGoUnderTheirRules",
                   [](UpkeepTest& t) {
                       // One leftover lies in the stock's folder, the other beside the records.
                       // That Sub must be gone afterwards covers the first: a file left in it
                       // would have kept the folder.
                       for (const char* path : {"C:\\Dorv\\Alpha\\Sub\\.s1.dat.4711.1.abc.tmp",
                                                "C:\\ProgramData\\Kelvaro\\Dateilisten\\.Alpha.txt.4711.1.abc.tmp"}) {
                           t.files.AddFile(path, "halb");
                           // Tells the fake that the run which wrote the file is dead. The name
                           // alone does not decide: .lebt.dat.4712.1.abc.tmp has the same form but
                           // is not entered here, so it stays and makes the code 4.
                           t.files.staleTemporaries.insert(path);
                       }
                       t.files.AddFile("C:\\Dorv\\Alpha\\.lebt.dat.4712.1.abc.tmp", "in Arbeit");  // not proven dead
                   },
                   kRemoveAlpha, 4, {"C:\\Dorv\\Alpha\\.lebt.dat.4712.1.abc.tmp"},
                   {"C:\\Dorv\\Alpha\\Sub", "C:\\ProgramData\\Kelvaro\\Dateilisten\\.Alpha.txt.4711.1.abc.tmp"},
                   {"Bleibt: .lebt.dat.4712.1.abc.tmp"}},
        RemoveCase{"GoesOnWithTheOtherStocks",
                   [](UpkeepTest& t) { BreakList(t, "kaputt"); }, "/REMOVE /STOCKS=Alpha,Beta /VERYSILENT", 4,
                   kAlphaFiles, {"C:\\Dorv\\Beta"}, {"Die Dateiliste ist in Zeile 1 beschädigt"}}),
    [](const ::testing::TestParamInfo<RemoveCase>& info) { return std::string(info.param.name); });

// A removal the file system fails part-way: what the program put there and could not
// delete keeps its record (or, when the record itself cannot be read, its key too), and the
// next removal finishes the job.
struct FailedRemovalCase {
    const char* name;
    FakeFileSystem::Call call;
    // Compared letter for letter with what the program passes. For kFind that is the search
    // pattern, so the folder's name has to be followed by \*.* or the failure would not strike.
    const char* path;  // the call that fails during the first removal
    int code;          // of the first removal
    // True just for the two cases in which the record cannot be opened or examined. Without it the
    // run cannot tell what belongs to the stock, so it leaves the key for the next attempt.
    bool keyStays;
};

class FailedRemovals : public UpkeepTest, public ::testing::WithParamInterface<FailedRemovalCase> {};

TEST_P(FailedRemovals, AreFinishedByTheNextRemoval) {
    const FailedRemovalCase& c = GetParam();
    Install();
    // Call and path must both match, so the rest of the removal runs normally. The failure strikes
    // each time the pair occurs, so trying again within the same run does not help.
    files.failIf = [&c](FakeFileSystem::Call call, const std::string& path) { return call == c.call && path == c.path; };
    EXPECT_EQ(c.code, Run(kRemoveAlpha)) << LogText();
    // Lifted before the second removal, which is to find the file system working again.
    files.failIf = nullptr;
    EXPECT_EQ(c.keyStays, registry.HasKey(kKeyAlpha));
    // Holds in all six cases: the file could not be deleted, or it could not be examined or
    // reached, and what cannot be examined is not deleted.
    EXPECT_TRUE(files.Find("C:\\Dorv\\Alpha\\a1.dat")) << LogText();
    // Stops the test here because the second removal needs the record. In four of the six cases
    // the key is already gone, and the record is then all that still proves the stock.
    ASSERT_TRUE(files.Find(kListAlpha)) << "the record went with files of the installation left\n" << LogText();
    // Ends with 0 even where the key went the first time, since the record alone is enough to
    // finish the job.
    EXPECT_EQ(0, Run(kRemoveAlpha)) << LogText();
    for (const std::string& path : kAlphaFiles) EXPECT_FALSE(files.Find(path)) << path << " left\n" << LogText();
    EXPECT_FALSE(files.Find("C:\\Dorv\\Alpha"));
    EXPECT_FALSE(files.Find(kListAlpha));
    EXPECT_FALSE(registry.HasKey(kKeyAlpha));
    EXPECT_TRUE(files.Find("C:\\Dorv\\Beta\\b1.dat"));
}

using Call = FakeFileSystem::Call;
// The first four cases fail on the stock's own files or folder: the key goes, the record stays,
// code 4. The last two fail on the record: the key stays too, code 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedRemovals,
    ::testing::Values(
        FailedRemovalCase{"FileCannotBeDeleted", Call::kDelete, "C:\\Dorv\\Alpha\\a1.dat", 4, false},
        FailedRemovalCase{"FileStatusCannotBeRead", Call::kQuery, "C:\\Dorv\\Alpha\\a1.dat", 4, false},
        FailedRemovalCase{"FolderCannotBeListed", Call::kFind, "C:\\Dorv\\Alpha\\*.*", 4, false},
        FailedRemovalCase{"StockFolderCannotBeExamined", Call::kQuery, "C:\\Dorv\\Alpha", 4, false},
        FailedRemovalCase{"RecordCannotBeOpened", Call::kOpen, kListAlpha, 6, true},
        FailedRemovalCase{"RecordStatusCannotBeRead", Call::kQuery, kListAlpha, 6, true}),
    [](const ::testing::TestParamInfo<FailedRemovalCase>& info) { return std::string(info.param.name); });

TEST_F(UpkeepTest, ARecordReadShortIsNoBrokenRecord) {
    Install();
    // A copy is needed, as the next step replaces the file it is read from.
    const std::string whole = files.Find(kListAlpha)->data;
    // The file system tells the record's length, but a read of it ends early.
    files.AddFileOfSize(kListAlpha, whole.size());
    // A list with broken contents gives 4 and loses its key. A short read says nothing about the
    // contents, so the run gives 6 and keeps key and files until the record can be read.
    EXPECT_EQ(6, Run(kRemoveAlpha)) << LogText();
    EXPECT_TRUE(Logged("lässt sich nicht ganz lesen")) << LogText();
    EXPECT_TRUE(registry.HasKey(kKeyAlpha));
    for (const std::string& path : kAlphaFiles) EXPECT_TRUE(files.Find(path)) << path << " deleted";
    // With the full text back the same command succeeds, which shows that the failed run changed
    // nothing it needed.
    files.AddFile(kListAlpha, whole);
    EXPECT_EQ(0, Run(kRemoveAlpha)) << LogText();
    EXPECT_FALSE(files.Find("C:\\Dorv\\Alpha"));
}

TEST_F(UpkeepTest, RemoveWithoutStocksCannotStart) {
    Install();
    // Repair, verify and status accept a command line without /STOCKS. Removal insists on names,
    // so a forgotten switch does not remove every stock.
    EXPECT_EQ(1, Run("/REMOVE /VERYSILENT"));
    EXPECT_TRUE(registry.HasKey(kKeyAlpha));
}

TEST_F(UpkeepTest, StatusListsEveryStockWithItsState) {
    Install();
    // Beta keeps its key, so its row stays complete and only the folder's state changes.
    files.Remove("C:\\Dorv\\Beta");
    PutString("SOFTWARE\\Kelvaro\\Version 2.0\\Gamma", "Pfad", "C:\\Dorv\\Gamma");
    // A number stored as text has the wrong type: the 7 is not shown, and the state column says
    // that the value is no number.
    registry.Put("SOFTWARE\\Kelvaro\\Version 2.0\\Delta", "Bestandsnummer", kRegSz, {'7', 0});
    // Makes the key say 12 where the medium has 11, so that Alpha's row shows the medium's number
    // instead of "gleiche Bestandsnummer".
    registry.Put(kKeyAlpha, "Bestandsnummer", kRegDword, {12, 0, 0, 0});

    EXPECT_EQ(0, Run("/STATUS /VERYSILENT"));
    // The rows come by name, Delta before Gamma, although Gamma was written first. Gamma has a
    // path, so the folder's state comes first and the missing values follow after a semicolon.
    // Delta has no path, and only its faults are listed.
    EXPECT_THAT(table,
                ElementsAre("Abschnitt\tHerstellername\tBestandsnummer\tPfad\tZustand\tMedium",
                            "Alpha\tAL\t12\tC:\\Dorv\\Alpha\tOrdner vorhanden\tBestandsnummer auf dem Medium: 11",
                            "Beta\tBE\t22\tC:\\Dorv\\Beta\tOrdner fehlt\tgleiche Bestandsnummer",
                            "Delta\t\t\t\tDer Wert \"Pfad\" fehlt. Der Wert \"Herstellername\" fehlt. Der Wert "
                            "\"Bestandsnummer\" ist keine Zahl (REG_DWORD).\tnicht auf dem Medium",
                            "Gamma\t\t\tC:\\Dorv\\Gamma\tOrdner fehlt; Der Wert \"Herstellername\" fehlt. Der Wert "
                            "\"Bestandsnummer\" fehlt.\tnicht auf dem Medium"));
    EXPECT_TRUE(Logged("Beta BE 22 C:\\Dorv\\Beta Ordner fehlt")) << LogText();  // tabs are blanks in the log

    // Without this file the medium counts as absent. The status still ends with 0, and only the
    // last column changes.
    files.Remove("D:\\Setup.ini");
    EXPECT_EQ(0, Run("/STATUS /VERYSILENT"));
    // Row 0 is the header, so this is Alpha.
    EXPECT_TRUE(table[1].ends_with("\tkein Medium"));
}

// A stock whose key went by other hands is still proved by its trusted record: listed,
// and removed by it. A record nobody trusts proves nothing.
TEST_F(UpkeepTest, StatusListsAStockWhoseKeyIsGoneByItsRecord) {
    Install();
    ASSERT_EQ(0, registry.DeleteKey(kKeyAlpha));
    EXPECT_EQ(0, Run("/STATUS /VERYSILENT"));
    // Beta comes first although Alpha precedes it by name: stocks known only by their record
    // follow those with a key. Maker and number are empty, as they stood in the deleted key.
    EXPECT_THAT(table, ElementsAre("Abschnitt\tHerstellername\tBestandsnummer\tPfad\tZustand\tMedium",
                                   "Beta\tBE\t22\tC:\\Dorv\\Beta\tOrdner vorhanden\tgleiche Bestandsnummer",
                                   "Alpha\t\t\tC:\\Dorv\\Alpha\tSchlüssel fehlt; Ordner vorhanden\tBestandsnummer auf dem "
                                   "Medium: 11"));
    files.untrustedRecords.insert(kListAlpha);
    EXPECT_EQ(0, Run("/STATUS /VERYSILENT"));
    // The header and Beta. With its key gone and its record not accepted, nothing speaks for Alpha
    // any longer.
    EXPECT_EQ(2u, table.size()) << LogText();
    // The same answer as for a stock that is not registered, and the files stay although the
    // record still lies there.
    EXPECT_EQ(2, Run("/REMOVE /STOCKS=Alpha /VERYSILENT"));
    EXPECT_TRUE(files.Find("C:\\Dorv\\Alpha\\a1.dat"));
}

// A records folder whose listing breaks off is said so: the stocks it did not reach are
// not silently left out of the table.
TEST_F(UpkeepTest, StatusSaysWhenTheRecordsFolderCannotBeListedToItsEnd) {
    Install();
    // Alpha can now be found only through the records folder, whose listing fails. Beta is still
    // found by its key.
    ASSERT_EQ(0, registry.DeleteKey(kKeyAlpha));
    files.FailListingAfter("C:\\ProgramData\\Kelvaro\\Dateilisten", 0);
    // The gap is told in a row of its own at the end of the table and does not change the code.
    EXPECT_EQ(0, Run("/STATUS /VERYSILENT"));
    EXPECT_THAT(table, ElementsAre("Abschnitt\tHerstellername\tBestandsnummer\tPfad\tZustand\tMedium",
                                   "Beta\tBE\t22\tC:\\Dorv\\Beta\tOrdner vorhanden\tgleiche Bestandsnummer",
                                   "Der Ordner der Dateilisten ist nicht vollständig lesbar: Datenbestände ohne "
                                   "Schlüssel fehlen vielleicht in dieser Liste."));
}

TEST_F(UpkeepTest, StatusWithoutAnyStockIsAHeaderAlone) {
    // No Install() here, so there are neither keys nor records. That is no error: the code is 0
    // and the header is still written.
    EXPECT_EQ(0, Run("/STATUS /VERYSILENT"));
    EXPECT_EQ(1u, table.size());
}

}  // namespace
}  // namespace setup::test
