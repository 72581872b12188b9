// Remove and repair act only inside the folder the stock's record proves to be the
// installation's; key names are checked; the shared database file stays while another stock
// uses it; a stopped removal can be finished; verify and repair never claim work not done.
#include "UpkeepFixture.h"

namespace setup::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char kRemoveAlpha[] = "/REMOVE /STOCKS=Alpha /VERYSILENT";

// --- A stock on a share or a second path to the medium -----------------------------------

TEST_F(UpkeepTest, InPlaceOnASecondPathToTheMediumLosesOnlyItsKey) {
    files.AddDriveAlias('S', "D:\\");  // the same medium as a share
    RegisterAlphaInPlace("S:");
    // Taken after the set-up, so that the list below holds only what the run changes. The log
    // covers the file system alone: the deleted registry key does not turn up in it and is checked
    // separately.
    const size_t before = files.log.size();
    EXPECT_EQ(0, Run(kRemoveAlpha)) << LogText();
    EXPECT_FALSE(registry.HasKey(kKeyAlpha));
    EXPECT_TRUE(files.Find("D:\\Dorv\\Alpha\\a1.dat"));
    EXPECT_TRUE(files.Find("D:\\Dorv\\Dorv_cbp.mdw"));
    // The record alone: marked, then deleted.
    EXPECT_THAT(ChangesSince(before),
                ElementsAre("replace " + std::string(kListAlpha), "delete " + std::string(kListAlpha)));
}

// The counterpart of the test above. There the record told that Alpha was registered in place, so
// leaving its files was the expected end and the code was 0. Here no record tells whose files
// these are: the key goes, the folder is named in the log as left, and the code is 4.
TEST_F(UpkeepTest, WithoutARecordAStockOnASecondPathToTheMediumKeepsItsFiles) {
    files.AddDriveAlias('S', "D:\\");
    PutString(kKeyAlpha, "Pfad", "S:\\Dorv\\Alpha");
    PutString(kKeyAlpha, "Herstellername", "AL");
    // A REG_DWORD lies lowest byte first, so these four bytes are 11, the number the status tests
    // show for Alpha on the medium. Even a key that agrees with the medium does not take the place
    // of a record.
    registry.Put(kKeyAlpha, "Bestandsnummer", kRegDword, {11, 0, 0, 0});
    const size_t before = files.log.size();
    EXPECT_EQ(4, Run(kRemoveAlpha)) << LogText();
    EXPECT_FALSE(registry.HasKey(kKeyAlpha));
    EXPECT_THAT(ChangesSince(before), IsEmpty());
    EXPECT_TRUE(Logged("Bleibt: S:\\Dorv\\Alpha"));
}

// --- Repair writes only into the recorded folder ------------------------------------------

struct RepairRefusal {
    // Becomes the last part of the test's name through the generator at the end of the suite, so
    // it must be unique there and keep to letters and digits.
    const char* name;
    // Runs after Install() and after a file was damaged, so it alters an installed stock. The
    // lambdas stand outside the fixture class and can reach only its public members.
    std::function<void(UpkeepTest&)> arrange;
    const char* rule;  // part of the log
};

// UpkeepTest already brings GoogleTest's Test as its base, so only the parameter interface is
// added; TestWithParam would bring that base a second time.
class RepairRefusals : public UpkeepTest, public ::testing::WithParamInterface<RepairRefusal> {};

TEST_P(RepairRefusals, WriteNothingAndEndWith4) {
    Install();
    // Without damage an empty list of changes would prove nothing, as repair might simply have
    // found no work.
    files.AddFile("C:\\Dorv\\Alpha\\a1.dat", "changed!!");  // something to mend
    GetParam().arrange(*this);
    const size_t before = files.log.size();
    EXPECT_EQ(4, Run("/REPAIR /STOCKS=Alpha /VERYSILENT")) << LogText();
    // Has to come before the removal below, whose changes to the record would otherwise be counted
    // against the repair.
    EXPECT_THAT(ChangesSince(before), IsEmpty());
    EXPECT_TRUE(Logged(GetParam().rule)) << LogText();
    EXPECT_TRUE(Logged("nichts geschrieben")) << LogText();
    // The same rules hold for remove: nothing deleted, the key goes.
    const size_t beforeRemove = files.log.size();
    EXPECT_EQ(4, Run(kRemoveAlpha)) << LogText();
    // Allows the two changes to the record but demands neither. In the case NoRecord there is no
    // list left to mark or delete, so the exact sequence expected in the first test would not fit
    // the whole suite.
    for (const std::string& change : ChangesSince(beforeRemove))
        EXPECT_TRUE(change == "replace " + std::string(kListAlpha) || change == "delete " + std::string(kListAlpha))
            << change;
    EXPECT_FALSE(registry.HasKey(kKeyAlpha));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RepairRefusals,
    ::testing::Values(
        RepairRefusal{"OtherFolder",
                      [](UpkeepTest& t) {
                          // A file of the same relative name lies in the other folder, so a repair
                          // that followed the key would find something to overwrite.
                          t.files.AddFile("C:\\Fremd\\Alpha\\a1.dat", "fremd");
                          t.PutString(kKeyAlpha, "Pfad", "C:\\Fremd\\Alpha");
                      },
                      "Regel \"nur der bei der Installation verzeichnete Ordner\": C:\\Fremd\\Alpha"},
        RepairRefusal{"DriveRoot", [](UpkeepTest& t) { t.PutString(kKeyAlpha, "Pfad", "C:\\"); },
                      "Regel \"nur der bei der Installation verzeichnete Ordner\": C:\\"},
        RepairRefusal{"TheMedium", [](UpkeepTest& t) { t.PutString(kKeyAlpha, "Pfad", "D:\\Dorv\\Alpha"); },
                      "D:\\Dorv\\Alpha ist nicht der Ordner C:\\Dorv\\Alpha"},
        RepairRefusal{"AncestorInTheRecord",
                      [](UpkeepTest& t) {
                          t.files.AddFile(kListAlpha, "DORV-Dateiliste 1\r\nOrdner=C:\\\r\nDatei=9\t1\tDorv\\Alpha\\a1.dat\r\n");
                      },
                      "C:\\Dorv\\Alpha ist nicht der Ordner C:\\ der Installation"},
        RepairRefusal{"RecordOfADriveRoot",
                      [](UpkeepTest& t) {
                          // Record, identity and key are all made to agree on C:\, so the rule
                          // about the recorded folder is met and only the rule about drive roots
                          // can refuse. Changing just one of the three would test the wrong rule.
                          StockRecord record = t.AlphaRecord();
                          record.folder = "C:\\";
                          record.identity = IdentityOf("C:\\");
                          // A failed ASSERT leaves only this lambda, which must return void for
                          // it; the test body goes on and reports further failures.
                          ASSERT_TRUE(WriteStockRecord(record));
                          t.PutString(kKeyAlpha, "Pfad", "C:\\");
                      },
                      "Regel \"nie das Stammverzeichnis eines Laufwerks\": C:\\"},
        RepairRefusal{"FolderHoldingAnotherStock",
                      [](UpkeepTest& t) {
                          // Again the three agree, this time on C:\Dorv, which is no drive root.
                          // What remains to refuse it is Beta's folder lying inside: work on all
                          // of C:\Dorv would reach another stock's files.
                          StockRecord record = t.AlphaRecord();
                          record.folder = "C:\\Dorv";
                          record.identity = IdentityOf("C:\\Dorv");
                          ASSERT_TRUE(WriteStockRecord(record));
                          t.PutString(kKeyAlpha, "Pfad", "C:\\Dorv");
                      },
                      "Regel \"nie ein Ordner mit anderen Beständen\": C:\\Dorv enthält den Ordner C:\\Dorv\\Beta"},
        RepairRefusal{"NoRecord", [](UpkeepTest& t) { t.files.Remove(kListAlpha); },
                      "eine neue Installation des Bestands behebt das"}),
    [](const ::testing::TestParamInfo<RepairRefusal>& info) { return std::string(info.param.name); });

TEST_F(UpkeepTest, RepairOfAStockRegisteredInPlaceOnlyRegistersItAgain) {
    files.AddDriveAlias('S', "D:\\");
    RegisterAlphaInPlace("S:");
    PutString(kKeyAlpha, "Herstellername", "alt");
    // In the case OtherFolder a foreign path in the key ends the repair with 4. A stock registered
    // in place has no copied files to mend, so the wrong path is simply overwritten along with the
    // other value.
    PutString(kKeyAlpha, "Pfad", "C:\\Woanders");
    const size_t before = files.log.size();
    EXPECT_EQ(0, Run("/REPAIR /STOCKS=Alpha /VERYSILENT")) << LogText();
    EXPECT_THAT(ChangesSince(before), IsEmpty());
    EXPECT_EQ(std::vector<unsigned char>({'A', 'L', 0}), registry.Value(kKeyAlpha, "Herstellername")->data);
    // The drive of the registration is expected, S:, although D: leads to the same folder.
    const std::string path = "S:\\Dorv\\Alpha";
    std::vector<unsigned char> expected(path.begin(), path.end());
    // The fake registry holds raw bytes, and a string value ends with a zero byte that the
    // std::string iterators do not deliver.
    expected.push_back(0);
    EXPECT_EQ(expected, registry.Value(kKeyAlpha, "Pfad")->data);
}

TEST_F(UpkeepTest, RepairMakesAMissingFolderAgainAndTheRecordFollowsIt) {
    Install();
    // Key and record stay behind, so the record now holds the identity of a folder that no longer
    // exists.
    files.Remove("C:\\Dorv\\Alpha");
    EXPECT_EQ(0, Run("/REPAIR /STOCKS=Alpha /VERYSILENT")) << LogText();
    EXPECT_TRUE(files.Find("C:\\Dorv\\Alpha\\Sub\\s1.dat"));
    // The folder made anew has its own identity, and the record must have taken it over. The
    // removal that follows relies on this: it ends with 0 only if the record still proves the
    // folder to be the installation's.
    EXPECT_EQ(IdentityOf("C:\\Dorv\\Alpha"), AlphaRecord().identity);
    EXPECT_EQ(0, Run(kRemoveAlpha)) << LogText();
    EXPECT_FALSE(files.Find("C:\\Dorv\\Alpha"));
}

// --- Key names ----------------------------------------------------------------------------

TEST_F(UpkeepTest, AKeyNameThatIsNoFolderNameIsReportedAndLeftAlone) {
    Install();
    // The registry allows a key called "..", but as part of a file path the same name leads one
    // folder up.
    const std::string evil = "SOFTWARE\\Kelvaro\\Version 2.0\\..";
    PutString(evil.c_str(), "Pfad", "C:\\Dorv\\Alpha");
    // Records lie in the folder Dateilisten under the stock's name with .txt added. The name
    // ..\victim joined to it unchecked would give C:\ProgramData\Kelvaro\victim.txt, this very
    // file, and its text names Alpha's folder. The test thus fails if the name is used before it
    // is checked.
    files.AddFile("C:\\ProgramData\\Kelvaro\\victim.txt", "DORV-Dateiliste 1\r\nOrdner=C:\\Dorv\\Alpha\r\n");
    const size_t before = files.log.size();
    EXPECT_EQ(6, Run("/REMOVE /STOCKS=..\\victim /VERYSILENT")) << LogText();
    EXPECT_EQ(6, Run("/REMOVE /STOCKS=.. /VERYSILENT")) << LogText();
    EXPECT_THAT(ChangesSince(before), IsEmpty());
    EXPECT_TRUE(registry.HasKey(evil));
    EXPECT_TRUE(Logged("taugt nicht als Ordnername"));

    EXPECT_EQ(0, Run("/STATUS /VERYSILENT"));
    // Four tabs follow the name, so the columns for maker, number and path are empty, although the
    // key does have a Pfad value. The state column gives the reason instead.
    EXPECT_THAT(table, ::testing::Contains("..\t\t\t\tDer Name des Schlüssels taugt nicht als Ordnername; er bleibt "
                                           "unberührt.\tnicht auf dem Medium"));
    // Nothing of the installation itself was altered; the unusable key name is enough to keep
    // verify from reporting success.
    EXPECT_EQ(7, Run("/VERIFY /VERYSILENT")) << LogText();
}

// --- The shared database file -------------------------------------------------------------

struct DatabaseUser {
    const char* name;
    // Changes only how Beta is registered. Each case ends in the same expectation, so the struct
    // carries no code or log text.
    std::function<void(UpkeepTest&)> arrange;
};

class DatabaseUsers : public UpkeepTest, public ::testing::WithParamInterface<DatabaseUser> {};

// Alpha goes completely and the code is 0: a database file kept for Beta does not count as
// something left behind.
TEST_P(DatabaseUsers, KeepTheDatabaseFile) {
    Install();
    GetParam().arrange(*this);
    EXPECT_EQ(0, Run(kRemoveAlpha)) << LogText();
    EXPECT_FALSE(files.Find("C:\\Dorv\\Alpha"));
    EXPECT_TRUE(files.Find("C:\\Dorv\\Dorv_cbp.mdw")) << LogText();
}

// Stores Beta's path as REG_EXPAND_SZ, a type whose %NAME% parts the reader has to expand before
// the path can be compared with others.
void PutExpandable(UpkeepTest& t, const std::string& text) {
    std::vector<unsigned char> data(text.begin(), text.end());
    data.push_back(0);
    t.registry.Put(kKeyBeta, "Pfad", kRegExpandSz, data);
}

// The last two cases leave a path that cannot be worked out, one with an unknown variable and one
// with a number in place of text. A stock that cannot be placed still counts as a user, so the
// file stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatabaseUsers,
    ::testing::Values(
        DatabaseUser{"PlainPath", [](UpkeepTest&) {}},
        DatabaseUser{"ThroughAnotherDrive",
                     [](UpkeepTest& t) {
                         // P: stands for C:\Dorv, so P:\Beta is C:\Dorv\Beta. Comparing the paths
                         // as text would miss that Beta lies beside the database file.
                         t.files.AddDriveAlias('P', "C:\\Dorv");
                         t.PutString(kKeyBeta, "Pfad", "P:\\Beta");
                     }},
        DatabaseUser{"ExpandablePath",
                     [](UpkeepTest& t) {
                         t.files.variables["PLANUNG"] = "C:\\Dorv";
                         PutExpandable(t, "%PLANUNG%\\Beta");
                     }},
        DatabaseUser{"UnexpandablePath", [](UpkeepTest& t) { PutExpandable(t, "%NIRGENDS%\\Beta"); }},
        DatabaseUser{"PathOfAnotherType",
                     [](UpkeepTest& t) { t.registry.Put(kKeyBeta, "Pfad", kRegDword, {1, 0, 0, 0}); }}),
    [](const ::testing::TestParamInfo<DatabaseUser>& info) { return std::string(info.param.name); });

TEST_F(UpkeepTest, TheLastStockTakesTheDatabaseFile) {
    Install();
    registry.DeleteKey(kKeyBeta);
    // The key alone would not do: a record without a key still stands for a stock, as the status
    // tests show. Beta's folder is left on the disk and does not keep the database file.
    files.Remove("C:\\ProgramData\\Kelvaro\\Dateilisten\\Beta.txt");
    EXPECT_EQ(0, Run(kRemoveAlpha)) << LogText();
    EXPECT_FALSE(files.Find("C:\\Dorv\\Dorv_cbp.mdw"));
}

TEST_F(UpkeepTest, AnotherRunHoldingTheLockStopsRepairAndRemove) {
    Install();
    // One changed file serves several checks: it gives repair something to write, and it is what
    // verify and the last removal have to report.
    files.AddFile("C:\\Dorv\\Alpha\\a1.dat", "changed!!");
    files.lockHeldElsewhere = true;
    const size_t before = files.log.size();
    EXPECT_EQ(1, Run(kRemoveAlpha)) << LogText();
    EXPECT_TRUE(Logged("Ein anderes Setup installiert, repariert oder entfernt gerade Datenbestände"));
    EXPECT_EQ(1, Run("/REPAIR /VERYSILENT")) << LogText();
    EXPECT_THAT(ChangesSince(before), IsEmpty());
    EXPECT_TRUE(registry.HasKey(kKeyAlpha));
    // Verify and status change nothing and need no lock.
    EXPECT_EQ(7, Run("/VERIFY /VERYSILENT"));
    EXPECT_EQ(0, Run("/STATUS /VERYSILENT"));
    files.lockHeldElsewhere = false;
    // The same command ended with 1 while the lock was held elsewhere. That it now finds key,
    // record and files to work on shows that the refused runs left all of them as they were.
    EXPECT_EQ(4, Run(kRemoveAlpha)) << LogText();  // the changed file stays
    EXPECT_TRUE(Logged("Bleibt: a1.dat"));
    EXPECT_FALSE(files.lockHeld);  // let go at the run's end
}

// --- A removal stopped after the key went ---------------------------------------------------

TEST_F(UpkeepTest, AStoppedRemovalIsListedAndFinished) {
    Install();
    // As a removal killed right after deleting the key leaves it.
    StockRecord record = AlphaRecord();
    // Follows the order of a real removal: first the mark in the record, then the key. Stopped in
    // between, the record still tells what has to be finished.
    ASSERT_TRUE(MarkStockRecordBeingRemoved(record));
    registry.DeleteKey(kKeyAlpha);

    EXPECT_EQ(0, Run("/STATUS /VERYSILENT"));
    // The mark decides the wording. A record without it, whose key is missing, is listed as
    // "Schlüssel fehlt" instead.
    EXPECT_THAT(table, ::testing::Contains("Alpha\t\t\tC:\\Dorv\\Alpha\tEntfernen nicht abgeschlossen\t"
                                           "Bestandsnummer auf dem Medium: 11"));

    EXPECT_EQ(0, Run(kRemoveAlpha)) << LogText();
    EXPECT_FALSE(files.Find("C:\\Dorv\\Alpha"));
    EXPECT_FALSE(files.Find(kListAlpha));
    EXPECT_TRUE(files.Find("C:\\Dorv\\Beta\\b1.dat"));
    // With key and record both gone nothing knows Alpha any more, so it is treated like a stock
    // that was not registered.
    EXPECT_EQ(2, Run(kRemoveAlpha)) << LogText();
}

TEST_F(UpkeepTest, TheRecordIsMarkedBeforeTheKeyGoesAndUnmarkedWhenItStays) {
    Install();
    // Windows' RegDeleteKey refuses a key that has subkeys, and the fake registry does likewise.
    registry.Put(std::string(kKeyAlpha) + "\\Unter", "x", kRegSz, {0});  // the key cannot go
    const size_t before = files.log.size();
    EXPECT_EQ(6, Run(kRemoveAlpha)) << LogText();
    // Marked, then the mark taken back: nothing was removed.
    EXPECT_THAT(ChangesSince(before),
                ElementsAre("replace " + std::string(kListAlpha), "replace " + std::string(kListAlpha)));
    // Both replacements look alike in the log, so only reading the record shows that the second
    // one cleared the mark. Left set, it would list a fully installed stock as half removed.
    EXPECT_FALSE(AlphaRecord().beingRemoved);
}

// --- No success without the work ------------------------------------------------------------

struct NoSuccess {
    const char* name;
    std::function<void(UpkeepTest&)> arrange;
    const char* stocks;  // the /STOCKS switch, or empty
    int verifyCode, repairCode;
    const char* logged;
};

class NoSuccessCases : public UpkeepTest, public ::testing::WithParamInterface<NoSuccess> {};

TEST_P(NoSuccessCases, EndWithTheirCode) {
    const NoSuccess& c = GetParam();
    Install();
    c.arrange(*this);
    // An empty string leaves the switch out, and the run then takes in all stocks. The pointer
    // must not be null, as its first character is read. "Nixda" gives "/VERIFY /VERYSILENT
    // /STOCKS=Nixda".
    const std::string stocks = *c.stocks ? std::string(" /STOCKS=") + c.stocks : "";
    // Verify goes first because it changes nothing, so repair meets the state the case arranged.
    EXPECT_EQ(c.verifyCode, Run("/VERIFY /VERYSILENT" + stocks)) << LogText();
    EXPECT_TRUE(Logged(c.logged)) << LogText();
    EXPECT_EQ(c.repairCode, Run("/REPAIR /VERYSILENT" + stocks)) << LogText();
    EXPECT_TRUE(Logged(c.logged)) << LogText();
}

// The two cases with a medium folder fail in different ways: in one the search cannot begin, in
// the other it breaks off. Either could be mistaken for a folder without files, and its files
// would then pass unchecked.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoSuccessCases,
    ::testing::Values(
        NoSuccess{"NamedStockNotRegistered", [](UpkeepTest&) {}, "Nixda", 7, 4, "Bestand Nixda ist nicht registriert."},
        NoSuccess{"NamedStockNotOnTheMedium",
                  [](UpkeepTest& t) {
                      t.PutString("SOFTWARE\\Kelvaro\\Version 2.0\\Gamma", "Pfad", "C:\\Dorv\\Gamma");
                  },
                  "Gamma", 7, 4, "Bestand Gamma: nicht auf dem Medium"},
        NoSuccess{"UnreadableMediumFolder",
                  [](UpkeepTest& t) { t.files.Fail(FakeFileSystem::Call::kFind, "D:\\Dorv\\Alpha\\Sub\\*.*"); }, "",
                  7, 4, "C:\\Dorv\\Alpha\\Sub\\ auf dem Medium nicht lesbar"},
        NoSuccess{"MediumFolderListingFailsPartWay",
                  [](UpkeepTest& t) { t.files.FailListingAfter("D:\\Dorv\\Alpha\\Sub", 0); }, "", 7, 4,
                  "C:\\Dorv\\Alpha\\Sub\\ auf dem Medium nicht lesbar"},
        NoSuccess{"MediumOffersNone",
                  [](UpkeepTest& t) {
                      // Only Gamma keeps a key, and the medium does not have it. With no stock it
                      // could work on, repair ends with 1, whereas naming Gamma while the others
                      // are registered gives 4.
                      t.registry.DeleteKey(kKeyAlpha);
                      t.registry.DeleteKey(kKeyBeta);
                      t.PutString("SOFTWARE\\Kelvaro\\Version 2.0\\Gamma", "Pfad", "C:\\Dorv\\Gamma");
                  },
                  "", 7, 1, "Bestand Gamma: nicht auf dem Medium"}),
    [](const ::testing::TestParamInfo<NoSuccess>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace setup::test
