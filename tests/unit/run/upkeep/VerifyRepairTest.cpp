// Verify and repair of installed stocks against the medium.
#include "UpkeepFixture.h"

namespace setup::test {
namespace {

// One damaged installation and what three runs in a row must return for it: verify, repair, verify
// again. The two codes after the repair are separate because a repair can end with 0 while the
// next verify still finds a fault, as in UnreadableInstalledFile.
struct VerifyCase {
    const char* name;
    // Runs after Install() and before the first verify. It gets the fixture itself, so a
    // captureless lambda can change the file system and the registry through the fixture's public
    // members.
    std::function<void(UpkeepTest&)> spoil;
    int verifyCode;
    std::vector<std::string> logged;  // each part of some line of the verify's log
    int repairCode;                   // of the repair that follows
    int codeAfterRepair;              // of a second verify
};

// UpkeepTest already derives from ::testing::Test, so only the parameter interface is added here;
// TestWithParam would bring in a second Test base.
class VerifyCases : public UpkeepTest, public ::testing::WithParamInterface<VerifyCase> {};

TEST_P(VerifyCases, FindsTheDifferenceAndRepairMendsWhatItCan) {
    const VerifyCase& c = GetParam();
    Install();
    c.spoil(*this);
    // Only the length of this copy is used: it marks where the installation's own calls end, so
    // that its copies are not blamed on the verify.
    const std::vector<std::string> before = files.log;

    // The log parts have to be checked before the repair, because Run() empties log.lines at its
    // start. files.log is not emptied and keeps growing over the runs.
    EXPECT_EQ(c.verifyCode, Run("/VERIFY /VERYSILENT")) << LogText();
    for (const std::string& part : c.logged) EXPECT_TRUE(Logged(part)) << part << "\n" << LogText();
    for (size_t i = before.size(); i < files.log.size(); ++i) {
        const std::string& call = files.log[i];
        EXPECT_FALSE(call.starts_with("copy") || call.starts_with("replace") || call.starts_with("delete") ||
                     call.starts_with("mkdir"))
            << "a verify wrote: " << call;
    }

    // The repair meets the same damage the verify reported, and faults set by spoil are not taken
    // back in between. The last verify therefore shows what really remains.
    EXPECT_EQ(c.repairCode, Run("/REPAIR /VERYSILENT")) << LogText();
    EXPECT_EQ(c.codeAfterRepair, Run("/VERIFY /VERYSILENT")) << LogText();
}

// Several files compared at once find the same differences, in the same order, with the
// same exit code, as one at a time.
TEST_P(VerifyCases, SeveralFilesInFlightFindTheSameAsOne) {
    const VerifyCase& c = GetParam();
    Install();
    c.spoil(*this);
    const auto linesOf = [this] {
        std::vector<std::string> lines;
        // Without the time stamp and the first line, which names the command line.
        for (size_t i = 1; i < log.lines.size(); ++i) lines.push_back(log.lines[i].substr(std::min<size_t>(20, log.lines[i].size())));
        return lines;
    };
    // The run with one thread is the yardstick. Its lines are copied out at once, since the next
    // Run() clears the log, and no repair comes between the runs, so each one meets the same
    // damage.
    const int one = Run("/VERIFY /VERYSILENT /THREADS=1");
    const std::vector<std::string> oneLines = linesOf();
    for (const char* threads : {"2", "8"}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(one, Run(std::string("/VERIFY /VERYSILENT /THREADS=") + threads));
        EXPECT_EQ(oneLines, linesOf());
    }
}

// The numbers of a row are the codes of verify, repair and second verify: 7, 0, 0 is a difference
// that was mended, 7, 4, 7 one the repair had to leave. "alpha 0ne" has the nine bytes of "alpha
// one", so only the content can give it away, while "s" already differs in size. The row's name
// becomes part of the test's name and must be unique, with letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerifyCases,
    ::testing::Values(
        VerifyCase{"Identical", [](UpkeepTest&) {}, 0, {"Ende mit Exitcode 0"}, 0, 0},
        VerifyCase{"OtherBytes", [](UpkeepTest& t) { t.files.AddFile("C:\\Dorv\\Alpha\\a1.dat", "alpha 0ne"); },
                   7, {"C:\\Dorv\\Alpha\\a1.dat anderer Inhalt", "Ende mit Exitcode 7"}, 0, 0},
        VerifyCase{"OtherSize", [](UpkeepTest& t) { t.files.AddFile("C:\\Dorv\\Alpha\\Sub\\s1.dat", "s"); }, 7,
                   {"C:\\Dorv\\Alpha\\Sub\\s1.dat andere Größe"}, 0, 0},
        VerifyCase{"Missing", [](UpkeepTest& t) { t.files.Remove("C:\\Dorv\\Beta\\b1.dat"); }, 7,
                   {"C:\\Dorv\\Beta\\b1.dat fehlt"}, 0, 0},
        VerifyCase{"FolderMissing", [](UpkeepTest& t) { t.files.Remove("C:\\Dorv\\Alpha"); }, 7,
                   {"C:\\Dorv\\Alpha\\a1.dat fehlt", "C:\\Dorv\\Alpha\\Sub\\s1.dat fehlt"}, 0, 0},
        VerifyCase{"OnlyInstalledIsNoFault", [](UpkeepTest& t) { t.files.AddFile("C:\\Dorv\\Alpha\\mine.txt", "x"); },
                   0, {"C:\\Dorv\\Alpha\\mine.txt nur in der Installation"}, 0, 0},
        VerifyCase{"DatabaseMissing", [](UpkeepTest& t) { t.files.Remove("C:\\Dorv\\Dorv_cbp.mdw"); }, 7,
                   {"Datenbankdatei C:\\Dorv\\Dorv_cbp.mdw fehlt"}, 0, 0},
        VerifyCase{"UnreadableInstalledFile",
                   [](UpkeepTest& t) { t.files.Fail(FakeFileSystem::Call::kCompare, "C:\\Dorv\\Alpha\\a1.dat"); }, 7,
                   {"C:\\Dorv\\Alpha\\a1.dat nicht lesbar"}, 0, 7},
        VerifyCase{"InstalledFolderListingFailsPartWay",
                   [](UpkeepTest& t) { t.files.FailListingAfter("C:\\Dorv\\Alpha\\Sub", 0); }, 7,
                   {"C:\\Dorv\\Alpha\\Sub\\ nicht lesbar"}, 4, 7},
        VerifyCase{"FolderIsALink", [](UpkeepTest& t) {
                       // The real folder goes first so that the link can take its name. The path
                       // still matches the registration, yet the repair does not write through a
                       // link and ends with 4.
                       t.files.Remove("C:\\Dorv\\Alpha");
                       t.files.AddDirectoryLink("C:\\Dorv\\Alpha");
                   }, 7, {"C:\\Dorv\\Alpha ist eine Verknüpfung"}, 4, 7},
        VerifyCase{"PathNamesAFile", [](UpkeepTest& t) {
                       t.files.AddFile("C:\\Dorv\\Datei", "x");
                       // The message names C:\Dorv\Datei, so the verify takes the folder from the
                       // registered Pfad and not from the record.
                       t.PutString(kKeyAlpha, "Pfad", "C:\\Dorv\\Datei");
                   }, 7, {"unter C:\\Dorv\\Datei liegt kein Ordner"}, 4, 7},
        VerifyCase{"NumberOfAnotherType", [](UpkeepTest& t) {
                       // The digits are right and only the type is wrong: PutString stores text
                       // where a DWORD belongs. The repair writes the number anew.
                       t.PutString(kKeyAlpha, "Bestandsnummer", "11");
                   }, 7, {"Bestandsnummer\" ist keine Zahl"}, 0, 0},
        VerifyCase{"PathMissingFolderFromTheList", [](UpkeepTest& t) {
                       // Deletes the whole key and puts two values back, which leaves Pfad
                       // missing. The repair can still end with 0 because the record knows the
                       // folder.
                       t.registry.DeleteKey(kKeyAlpha);
                       t.registry.Put(kKeyAlpha, "Herstellername", kRegSz, {'A', 'L', 0});
                       t.registry.Put(kKeyAlpha, "Bestandsnummer", kRegDword, {11, 0, 0, 0});
                   }, 7, {"Der Wert \"Pfad\" fehlt"}, 0, 0},
        VerifyCase{"OtherNumberThanTheMedium", [](UpkeepTest& t) {
                       // A DWORD is stored with its lowest byte first, so these four bytes are 23,
                       // against 22 in the medium's profile.
                       t.registry.Put(kKeyBeta, "Bestandsnummer", kRegDword, {23, 0, 0, 0});
                   }, 7, {"Bestandsnummer 23, auf dem Medium 22"}, 0, 0},
        VerifyCase{"RegistryWriteFails", [](UpkeepTest& t) {
                       t.PutString(kKeyBeta, "Herstellername", "Falsch");
                       // Set last, after the installation has registered its stocks, and never
                       // reset. The repair fails with 6, the wrong name stays, and the second
                       // verify returns 7 again.
                       t.registry.failCreate = true;
                   }, 7, {"Herstellername \"Falsch\", auf dem Medium \"BE\""}, 6, 7}),
    [](const ::testing::TestParamInfo<VerifyCase>& info) { return std::string(info.param.name); });

// Alpha is damaged on purpose: looking at it would turn the 0 into 7. The stock is given as "beta"
// though it is registered as "Beta", so case does not matter. A name that is not registered counts
// as a difference and not as a wrong command line.
TEST_F(UpkeepTest, VerifyWithStocksLooksOnlyAtThose) {
    Install();
    files.AddFile("C:\\Dorv\\Alpha\\a1.dat", "changed!!");
    EXPECT_EQ(0, Run("/VERIFY /STOCKS=beta /VERYSILENT")) << LogText();
    EXPECT_FALSE(Logged("Alpha"));
    EXPECT_EQ(7, Run("/VERIFY /STOCKS=Gamma /VERYSILENT"));
    EXPECT_TRUE(Logged("Bestand Gamma ist nicht registriert."));
}

TEST_F(UpkeepTest, RepairCopiesOnlyWhatDiffersAndTheListLearnsIt) {
    Install();
    files.AddFile("C:\\Dorv\\Alpha\\a1.dat", "changed!!");
    // Forgets the installation's copies, so that CopiedSources() lists the repair's alone.
    files.copies.clear();
    EXPECT_EQ(0, Run("/REPAIR /VERYSILENT")) << LogText();
    EXPECT_THAT(files.CopiedSources(), ::testing::ElementsAre("D:\\Dorv\\Alpha\\a1.dat"));
    // A removal afterwards finds the repaired file as installed and deletes it.
    EXPECT_EQ(0, Run("/REMOVE /STOCKS=Alpha /VERYSILENT")) << LogText();
    // A file left behind would keep the folder, so its absence shows that the repaired a1.dat was
    // deleted too.
    EXPECT_FALSE(files.Find("C:\\Dorv\\Alpha"));
}

// A repair whose copy did not read the medium's file whole and unchanged mends nothing: the
// damaged file stays as it was, the file is named as not copied, and the next repair mends it.
TEST_F(UpkeepTest, ARepairThatReadTheMediumCutOrChangedLeavesTheFileAsItWas) {
    Install();
    for (const auto fault : {FakeFileSystem::ReadFault::kShortRead, FakeFileSystem::ReadFault::kSourceResized,
                             FakeFileSystem::ReadFault::kSourceRetimed}) {
        // Damages the file anew in each round, because the round before ended with a successful
        // repair.
        files.AddFile("C:\\Dorv\\Alpha\\a1.dat", "changed!!");
        // The fault lasts for one copy: nothing clears it, and the second repair below succeeds.
        files.FaultRead("D:\\Dorv\\Alpha\\a1.dat", fault);
        EXPECT_EQ(4, Run("/REPAIR /VERYSILENT")) << LogText();
        EXPECT_TRUE(Logged("Nicht kopiert: D:\\Dorv\\Alpha\\a1.dat")) << LogText();
        EXPECT_EQ("changed!!", files.Find("C:\\Dorv\\Alpha\\a1.dat")->data);
        EXPECT_EQ(0, Run("/REPAIR /VERYSILENT")) << LogText();
        EXPECT_EQ(files.Find("D:\\Dorv\\Alpha\\a1.dat")->data, files.Find("C:\\Dorv\\Alpha\\a1.dat")->data);
    }
}

// Install() is not called, so Alpha has no record and its folder lies on the medium itself. Only
// "alt" differs from the profile's "AL", and the repair corrects that value without copying a
// file.
TEST_F(UpkeepTest, RegisteredInPlaceIsOnlyRegisteredAgain) {
    PutString(kKeyAlpha, "Pfad", "D:\\Dorv\\Alpha");
    PutString(kKeyAlpha, "Herstellername", "alt");
    registry.Put(kKeyAlpha, "Bestandsnummer", kRegDword, {11, 0, 0, 0});
    EXPECT_EQ(7, Run("/VERIFY /VERYSILENT"));
    EXPECT_EQ(0, Run("/REPAIR /VERYSILENT")) << LogText();
    EXPECT_TRUE(files.copies.empty());
    EXPECT_EQ(std::vector<unsigned char>({'A', 'L', 0}), registry.Value(kKeyAlpha, "Herstellername")->data);
}

TEST_F(UpkeepTest, AStopEndsTheVerifyAsCancelled) {
    Install();
    // The user interface holds the address of this flag, so the stop is already pending when the
    // run begins. The installation is intact, so the 2 comes from the stop alone.
    stop = 1;
    EXPECT_EQ(2, Run("/VERIFY /VERYSILENT")) << LogText();
    EXPECT_TRUE(Logged("Prüfung abgebrochen"));
}

// Without a medium a verify compares with the records; a repair cannot start.
TEST_F(UpkeepTest, WithoutAMediumVerifyUsesTheRecordsAndRepairCannotStart) {
    Install();
    files.Remove("D:\\Setup.ini");
    EXPECT_EQ(0, Run("/VERIFY /VERYSILENT")) << LogText();
    EXPECT_TRUE(Logged("Prüfe Bestand Alpha in C:\\Dorv\\Alpha gegen seine Dateiliste")) << LogText();
    EXPECT_EQ(1, Run("/REPAIR /VERYSILENT"));
    EXPECT_TRUE(Logged("Ohne Medium"));
}

// Without the medium, or with /AGAINSTRECORD, a verify compares with the record: a missing, a
// resized and a same-size-same-time edited file are differences (each named, exit 7), a file
// only in the installation is named and no fault, and the log says which record it used.
TEST_F(UpkeepTest, AVerifyAgainstTheRecordFindsMissingResizedAndEditedFiles) {
    struct Case {
        const char* name;
        const char* commandLine;
        bool withMedium;
    };
    for (const Case& c : {Case{"switch", "/VERIFY /AGAINSTRECORD /VERYSILENT", true},
                          Case{"no medium", "/VERIFY /VERYSILENT", false}}) {
        SCOPED_TRACE(c.name);
        // Each round starts from a fresh installation and a complete medium, whatever the round
        // before damaged or removed.
        files.Remove("C:\\Dorv");
        files.AddFile("D:\\Setup.ini", "");
        Install();
        if (!c.withMedium) files.Remove("D:\\Setup.ini");
        EXPECT_EQ(0, Run(c.commandLine)) << LogText();
        EXPECT_TRUE(Logged("gegen seine Dateiliste vom ")) << LogText();
        EXPECT_TRUE(Logged("nicht gegen ein Medium")) << LogText();
        // The time is kept before the file is rewritten and then put back. "alpha ONE" also has
        // nine bytes, so size and time both agree with the record and only the fingerprint
        // differs.
        const int64_t time = files.Find("C:\\Dorv\\Alpha\\a1.dat")->modified;
        files.AddFile("C:\\Dorv\\Alpha\\a1.dat", "alpha ONE");
        files.Touch("C:\\Dorv\\Alpha\\a1.dat", time);
        files.Remove("C:\\Dorv\\Alpha\\Sub\\s1.dat");
        files.AddFile("C:\\Dorv\\Beta\\b1.dat", "beta one, longer");
        files.AddFile("C:\\Dorv\\Beta\\mine.txt", "mine");
        const std::vector<std::string> before = files.log;
        EXPECT_EQ(7, Run(c.commandLine)) << LogText();
        for (const char* part : {"C:\\Dorv\\Alpha\\a1.dat anderer Inhalt", "C:\\Dorv\\Alpha\\Sub\\s1.dat fehlt",
                                 "C:\\Dorv\\Beta\\b1.dat andere Größe", "C:\\Dorv\\Beta\\mine.txt nur in der Installation"})
            EXPECT_TRUE(Logged(part)) << part << "\n" << LogText();
        // The opening bracket tells the two messages apart: against the record, the folder is
        // followed by "gegen seine Dateiliste".
        EXPECT_FALSE(Logged("Prüfe Bestand Alpha in C:\\Dorv\\Alpha (")) << "compared with the medium";
        size_t reads = 0;
        for (size_t i = before.size(); i < files.log.size(); ++i) {
            EXPECT_FALSE(files.log[i].starts_with("copy") || files.log[i].starts_with("delete")) << files.log[i];
            reads += files.log[i].starts_with("compare") ? 1 : 0;
        }
        // Matters most in the "switch" round, where the medium is present and could have been
        // read.
        EXPECT_EQ(0u, reads) << "the medium was read";
    }
}

// The stocks are installed and the medium is there, so the 1 comes from the pair of switches
// alone.
TEST_F(UpkeepTest, AgainstRecordGoesOnlyWithVerify) {
    Install();
    EXPECT_EQ(1, Run("/REPAIR /AGAINSTRECORD /VERYSILENT")) << LogText();
    EXPECT_TRUE(Logged("/AGAINSTRECORD passt nur zu /VERIFY.")) << LogText();
}

}  // namespace
}  // namespace setup::test
