// The registry wait box: shows itself, paints once, writes one key per selected stock and
// closes itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "support/InstallScope.h"
#include "support/MemoryRegistry.h"
#include "install/ConfigureWaitDlg.h"
#include "support/FakeFileSystem.h"

namespace setup::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kBase = "SOFTWARE\\Kelvaro\\Version 2.0\\";

// Gives a text the form in which a kRegSz value is stored, its bytes followed by one zero byte.
std::vector<unsigned char> Sz(const std::string& text) {
    std::vector<unsigned char> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// Every box here runs against a registry in memory, a fake file system and a recording user
// interface, reached through scope. The target path set in the constructor is the base of the
// "Pfad" values: target, backslash, section.
class ConfigureWaitDlgTest : public ::testing::Test {
protected:
    ConfigureWaitDlgTest() { scope.data.SetTargetPath("C:\\Dorv"); }

    // For runs in which no key is refused: it expects no open handle at the end, while a refused
    // key leaves the decoy handle of the double open. Tests with such a fault call DoModal
    // themselves.
    int Run() {
        CConfigureWaitDlg box;
        const int result = box.DoModal();
        EXPECT_EQ(0, scope.ui.WaitCursorCount()) << "wait cursor left on";
        EXPECT_EQ(0, registry.OpenHandles()) << "key left open";
        return result;
    }

    void ExpectStock(const std::string& section, const std::string& path, const std::string& maker,
                     std::vector<unsigned char> number) {
        const std::string key = kBase + section;
        const RegistryValue* pfad = registry.Value(key, "Pfad");
        const RegistryValue* hersteller = registry.Value(key, "Herstellername");
        const RegistryValue* bestand = registry.Value(key, "Bestandsnummer");
        // Stops this helper before the pointers are used, as a value that does not exist is
        // reported as null.
        ASSERT_TRUE(pfad && hersteller && bestand) << key;
        EXPECT_EQ(kRegSz, pfad->type);
        EXPECT_EQ(Sz(path), pfad->data);
        EXPECT_EQ(kRegSz, hersteller->type);
        EXPECT_EQ(Sz(maker), hersteller->data);
        EXPECT_EQ(kRegDword, bestand->type);
        // The number is compared byte by byte, lowest byte first, so 17 is {17, 0, 0, 0}.
        EXPECT_EQ(number, bestand->data);
    }

    // The file system and the registry come before scope, which is built from both of them and
    // must therefore be destroyed first.
    FakeFileSystem files;
    MemoryRegistry registry;
    InstallScope scope{files, registry};
};

// What the run's events are told after the registry writing.
struct WrittenEvents : IRunEvents {
    // Keeps one entry per call, so the tests can check how often the event came as well as what it
    // named.
    void RegistryWritten(const std::vector<std::string>& sections) override { told.push_back(sections); }
    std::vector<std::vector<std::string>> told;
};

TEST_F(ConfigureWaitDlgTest, WithNothingSelectedShowsItselfAndWritesNothing) {
    scope.AddStock("A", "Alpha", 1, false, 3);
    std::vector<std::string> pumpedWith;
    // Runs whenever the box lets waiting window messages through. The window may be null, which is
    // recorded as "(none)" and would fail the comparison below.
    scope.ui.onPump = [&](headless::HeadlessDialogWindow* window) {
        pumpedWith.push_back(window ? window->Control(IDC_WAIT_TEXT).text : "(none)");
    };

    EXPECT_EQ(WIZARD_BACK, Run());

    EXPECT_THAT(scope.reg.log, IsEmpty());
    EXPECT_EQ(0u, registry.KeyCount());
    // Shown before its one pump, so that it paints; closed by itself without a script step.
    EXPECT_THAT(pumpedWith, ElementsAre("Bitte warten Sie, während Setup das System konfiguriert."));
    // An empty selection still shows and closes the box in the usual way; just the registry part
    // falls away, down to not creating the base key.
    EXPECT_THAT(scope.ui.Log(), ElementsAre("show ", "hide ", "end  10"));
    EXPECT_THAT(scope.ui.Failures(), IsEmpty());
}

TEST_F(ConfigureWaitDlgTest, WritesOneKeyPerSelectedStockInCatalogueOrder) {
    scope.AddStock("Tonhagen", "V&B", 17, true, 3);
    scope.AddStock("Glasora", "Glasora", 5, false, 2);
    scope.AddStock("Norholz", "Norholz Küchen", 0x01020304, true, 1);
    // The stock number is not looked at: a selected stock is registered whatever it is.
    scope.AddStock("Muster", "Muster", 0, true, 1);
    std::vector<size_t> writtenAtPump;
    // Notes how much had been written at the time of the pump. A single 0 shows that the box could
    // paint before the registry work began.
    scope.ui.onPump = [&](headless::HeadlessDialogWindow*) { writtenAtPump.push_back(scope.reg.log.size()); };

    EXPECT_EQ(WIZARD_BACK, Run());

    EXPECT_THAT(writtenAtPump, ElementsAre(0u)) << "one pump, before any writing";
    // A key is created, filled and closed before the next one is created, and Glasora, which is
    // not selected, leaves no gap in the catalogue order.
    EXPECT_THAT(scope.reg.log,
                ElementsAre("create " + kBase + "Tonhagen", "set Pfad", "set Herstellername", "set Bestandsnummer",
                            "close", "create " + kBase + "Norholz", "set Pfad", "set Herstellername",
                            "set Bestandsnummer", "close", "create " + kBase + "Muster", "set Pfad",
                            "set Herstellername", "set Bestandsnummer", "close"));
    ExpectStock("Tonhagen", "C:\\Dorv\\Tonhagen", "V&B", {17, 0, 0, 0});
    // The four bytes of 0x01020304 all differ, so a wrong byte order would show here, unlike with
    // a number such as 17 alone.
    ExpectStock("Norholz", "C:\\Dorv\\Norholz", "Norholz Küchen", {4, 3, 2, 1});
    ExpectStock("Muster", "C:\\Dorv\\Muster", "Muster", {0, 0, 0, 0});
    EXPECT_FALSE(registry.HasKey(kBase + "Glasora"));
    EXPECT_EQ(3u, registry.ValueCount(kBase + "Tonhagen"));
}

TEST_F(ConfigureWaitDlgTest, SecondRunOverwritesTheThreeValuesAndKeepsEverythingElse) {
    registry.Put(kBase + "Tonhagen", "Pfad", kRegSz, Sz("E:\\Alt\\Tonhagen"));
    registry.Put(kBase + "Tonhagen", "Herstellername", kRegSz, Sz("Alt"));
    // The old number is a text on purpose: the second run has to replace the type together with
    // the data.
    registry.Put(kBase + "Tonhagen", "Bestandsnummer", kRegSz, Sz("9"));
    // A value the setup does not write itself. It must survive, which makes the later count 4: the
    // three rewritten values and this one.
    registry.Put(kBase + "Tonhagen", "Fremd", kRegDword, {1, 0, 0, 0});
    // This stock is in the catalogue but not selected in this run, so its key from earlier has to
    // stay as it is.
    registry.Put(kBase + "Frueher", "Pfad", kRegSz, Sz("E:\\Alt\\Frueher"));
    scope.AddStock("Tonhagen", "V&B", 17, true, 3);
    scope.AddStock("Frueher", "F", 2, false, 3);

    EXPECT_EQ(WIZARD_BACK, Run());

    ExpectStock("Tonhagen", "C:\\Dorv\\Tonhagen", "V&B", {17, 0, 0, 0});
    ASSERT_TRUE(registry.Value(kBase + "Tonhagen", "Fremd"));
    EXPECT_EQ(4u, registry.ValueCount(kBase + "Tonhagen"));
    ASSERT_TRUE(registry.Value(kBase + "Frueher", "Pfad"));
    EXPECT_EQ(Sz("E:\\Alt\\Frueher"), registry.Value(kBase + "Frueher", "Pfad")->data);
}

TEST_F(ConfigureWaitDlgTest, StockWhoseKeyCannotBeCreatedIsSkippedAndTheRestGoOn) {
    scope.AddStock("Gesperrt", "G", 1, true, 1);
    scope.AddStock("Offen", "O", 2, true, 1);
    // Faults are looked up by the call and the full key; the value is the result that this call
    // then returns.
    scope.reg.faults["create " + kBase + "Gesperrt"] = kRegAccessDenied;

    CConfigureWaitDlg box;
    EXPECT_EQ(WIZARD_BACK, box.DoModal());

    // The double gives out a handle to a decoy key when a creation fails. Values found there would
    // mean that the box had gone on writing with a handle it must not use.
    EXPECT_EQ(0u, registry.ValueCount(RecordingRegistry::kDecoyKey)) << "values written through a failed key";
    EXPECT_FALSE(registry.HasKey(kBase + "Gesperrt"));
    ExpectStock("Offen", "C:\\Dorv\\Offen", "O", {2, 0, 0, 0});
    ASSERT_EQ(1u, box.Failures().size());
    EXPECT_EQ("Gesperrt", box.Failures()[0].section);
    EXPECT_THAT(scope.ui.Messages(), IsEmpty()) << "the box itself reports nothing";
    EXPECT_EQ(0, scope.ui.WaitCursorCount());
}

// A stock registered in place whose key cannot be written takes back the record this run
// made, never one an earlier run made (the failed key is the double's decoy, left open): a listing of the records that broke off proves no
// record new, so none is taken back.
TEST_F(ConfigureWaitDlgTest, AnInPlaceRecordIsTakenBackOnlyWhenTheListingProvedItNew) {
    // The record of a stock registered in place: a text file named after its section, in a folder
    // below the common data path.
    const std::string record = files.commonDataPath + "\\Kelvaro\\Dateilisten\\Gesperrt.txt";
    // The flag is a global and not part of the setup data, so it also affects code that is not
    // handed this fixture.
    g_bRegisterInPlace = 1;
    scope.AddStock("Gesperrt", "G", 1, true, 1);
    files.AddDirectory("C:\\Dorv\\Gesperrt");
    scope.reg.faults["create " + kBase + "Gesperrt"] = kRegAccessDenied;
    // First run: the key is refused and the record did not exist before, so the run has to delete
    // what it has just made.
    CConfigureWaitDlg().DoModal();
    EXPECT_FALSE(files.Find(record)) << "the record this run made stays without its key";

    // Second run, without faults: the record is made and stays. It is the earlier run's record
    // that the third run must not touch.
    scope.reg.faults.clear();
    CConfigureWaitDlg().DoModal();
    ASSERT_TRUE(files.Find(record));
    scope.reg.faults["create " + kBase + "Gesperrt"] = kRegAccessDenied;
    // Third run: the key is refused again, but the listing of the records breaks off before its
    // first entry. The run cannot tell whether the record was there before, and has to keep it.
    files.FailListingAfter(files.commonDataPath + "\\Kelvaro\\Dateilisten", 0);
    CConfigureWaitDlg().DoModal();
    g_bRegisterInPlace = 0;
    EXPECT_TRUE(files.Find(record)) << "an earlier run's record deleted on a broken-off listing";
}

// Any failed call makes its stock a failure with the first failed call's result; the calls
// and their order stay as without a failure, and the other stocks are registered.
TEST_F(ConfigureWaitDlgTest, EveryFailedCallMakesItsStockAFailure) {
    const std::string norholz = kBase + "Norholz";
    const std::string glasora = kBase + "Glasora";
    // The order of calls without any fault. Except where a key is refused, the rows expect this
    // same list, since a failed value or close must not cut the work short.
    const std::vector<std::string> fullLog{"create " + norholz, "set Pfad", "set Herstellername", "set Bestandsnummer",
                                           "close", "create " + glasora, "set Pfad", "set Herstellername",
                                           "set Bestandsnummer", "close"};
    const struct Case {
        const char* name;
        // Faults on a value carry key and value name, as in "set <key> Herstellername", whereas
        // the log notes just "set Herstellername". Closing is addressed by "close" and the key.
        std::map<std::string, long> faults;
        std::vector<std::string> failedSections;
        std::vector<long> results;
        std::vector<std::string> log;
    } cases[] = {
        {"none", {}, {}, {}, fullLog},
        {"key refused",
         {{"create " + norholz, kRegAccessDenied}},
         {"Norholz"},
         {kRegAccessDenied},
         {"create " + norholz, "create " + glasora, "set Pfad", "set Herstellername", "set Bestandsnummer", "close"}},
        {"one value", {{"set " + glasora + " Herstellername", 1013}}, {"Glasora"}, {1013}, fullLog},
        {"first failure counts",
         {{"set " + glasora + " Pfad", 87}, {"close " + glasora, 1009}},
         {"Glasora"},
         {87},
         fullLog},
        {"closing", {{"close " + norholz, 1013}, {"close " + glasora, 1013}}, {"Norholz", "Glasora"}, {1013, 1013},
         fullLog},
    };
    // Each row gets its own registry, file system and scope, which stand in for those of the
    // fixture during the round. The target path has to be set again, because it belongs to the
    // scope's data.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryRegistry memory;
        FakeFileSystem noFiles;
        InstallScope s{noFiles, memory};
        s.data.SetTargetPath("C:\\Dorv");
        s.AddStock("Norholz", "Norholz Küchen", 11, true, 1);
        s.AddStock("Tonhagen", "Tonhagen & Sohn", 12, false, 1);
        s.AddStock("Glasora", "Glasora", 13, true, 1);
        s.reg.faults = c.faults;

        CConfigureWaitDlg box;
        box.DoModal();

        std::vector<std::string> sections;
        std::vector<long> results;
        for (const RegistryFailure& failure : box.Failures()) {
            sections.push_back(failure.section);
            results.push_back(failure.result);
            EXPECT_EQ(failure.section == "Norholz" ? "Norholz Küchen" : failure.section, failure.shortName);
            // Without a detail from the double, the reason must be the text that
            // RegistryFailureReason gives for the bare result code.
            EXPECT_EQ(RegistryFailureReason(failure.result, {}), failure.reason);
        }
        EXPECT_EQ(c.failedSections, sections);
        EXPECT_EQ(c.results, results);
        EXPECT_EQ(c.log, s.reg.log);
        int refused = 0;
        for (const char* stock : {"Norholz", "Glasora"}) {
            refused += static_cast<int>(c.faults.count("create " + kBase + stock));
            // A refused key holds nothing, any other key three values, even in the row where
            // "Herstellername" reports 1013: the double returns the fault but stores the value all
            // the same.
            EXPECT_EQ(c.faults.count("create " + kBase + stock) ? 0u : 3u, memory.ValueCount(kBase + stock)) << stock;
        }
        EXPECT_EQ(0u, memory.ValueCount(RecordingRegistry::kDecoyKey));
        // A key whose creation failed must not be closed, so its decoy handle remains: one open
        // handle in the row "key refused", none in the others.
        EXPECT_EQ(refused, memory.OpenHandles()) << "a key left open (besides the decoys of refused keys)";
    }
}

TEST(RegistryFailureReason, SaysWhatFailedAndNamesTheRegistryFile) {
    const RegistryFailureDetail none;
    const RegistryFailureDetail file{"/home/planer/.local/share/dorv-setup/registry.reg", 0};
    const RegistryFailureDetail line{"/srv/reg.reg", 7};
    const struct {
        long result;
        RegistryFailureDetail detail;
        const char* reason;
    } cases[] = {
        {kRegAccessDenied, none, "Zugriff verweigert. Zum Registrieren sind Administratorrechte nötig."},
        {kRegAccessDenied, file,
         "Keine Berechtigung für die Registrierungsdatei \"/home/planer/.local/share/dorv-setup/registry.reg\" "
         "oder ihren Ordner."},
        {kRegBadFile, line,
         "Die Datei \"/srv/reg.reg\" ist keine gültige Registrierungsdatei (Fehler in Zeile 7) und bleibt unverändert."},
        {kRegBadFile, none, "Die Registrierung ist beschädigt."},
        {kRegNotAFile, line, "\"/srv/reg.reg\" ist keine gewöhnliche Datei und bleibt unverändert."},
        {kRegDiskFull, line, "Der Datenträger der Registrierungsdatei \"/srv/reg.reg\" ist voll."},
        {kRegCannotRead, line, "Die Registrierungsdatei \"/srv/reg.reg\" kann nicht gelesen werden."},
        {kRegCannotWrite, none, "Die Registrierung kann nicht geschrieben werden."},
        {1450, none, "Die Registrierung meldet den Fehler 1450."},
        {kRegNotAFile, none, "Die Registrierung meldet den Fehler 1006."},
    };
    // The same code reads differently with and without a file: kRegAccessDenied asks for
    // administrator rights when no file is named, and otherwise names the file. kRegNotAFile has a
    // text of its own just with a file; without one it falls back to the general wording with its
    // number, 1006.
    for (const auto& c : cases) EXPECT_EQ(c.reason, RegistryFailureReason(c.result, c.detail)) << c.result;
}

// After the box has closed, one message names every stock that failed, grouped by reason;
// the setup data keep the failures for whoever runs the wizard.
TEST_F(ConfigureWaitDlgTest, RegisteringReportsAllFailuresInOneMessageAfterTheBox) {
    scope.AddStock("Norholz", "Norholz Küchen", 11, true, 1);
    scope.AddStock("Glasora", "Glasora", 12, true, 1);
    scope.AddStock("Tonhagen", "Tonhagen & Sohn", 13, true, 1);
    scope.AddStock("Brausfeld", "Brausfeld", 14, true, 1);
    // Norholz and Tonhagen fail for the same reason, though at different calls and with Glasora
    // between them. The message must therefore put them in one group, placed where the first of
    // them stands in the catalogue.
    scope.reg.faults["create " + kBase + "Norholz"] = kRegBadFile;
    scope.reg.faults["create " + kBase + "Glasora"] = kRegAccessDenied;
    scope.reg.faults["close " + kBase + "Tonhagen"] = kRegBadFile;
    // The file and line that the registry double reports with its failures. The line appears in
    // the text for the broken file but not in the one for denied access.
    scope.reg.detail = {"/daten/registry.reg", 12};
    WrittenEvents events;
    scope.data.m_pEvents = &events;

    const std::vector<RegistryFailure> failures = RegisterSelectedDatasets();

    const std::string message =
        "Die folgenden Datenbestände konnten nicht registriert werden:\n"
        "\n"
        "Norholz Küchen, Tonhagen & Sohn\n"
        "Grund: Die Datei \"/daten/registry.reg\" ist keine gültige Registrierungsdatei (Fehler in Zeile 12) und "
        "bleibt unverändert.\n"
        "\n"
        "Glasora\n"
        "Grund: Keine Berechtigung für die Registrierungsdatei \"/daten/registry.reg\" oder ihren Ordner.\n"
        "\n"
        "Ohne Registrierung finden die Planungsprogramme diese Daten nicht. Bitte beheben Sie die Ursache und führen "
        "Sie das Setup erneut aus.";
    // The message follows "end", so the wait box is already closed when the user has to answer it.
    EXPECT_THAT(scope.ui.Log(), ElementsAre("show ", "hide ", "end  10", "message " + message));
    ASSERT_EQ(3u, failures.size());
    // The returned list is not grouped like the message but keeps the catalogue order, with
    // Glasora before Tonhagen.
    EXPECT_EQ("Tonhagen", failures[2].section);
    EXPECT_EQ("Glasora", failures[1].section);
    // The event comes once and names the stocks that failed by section, not by the short name that
    // the message uses.
    EXPECT_THAT(events.told, ElementsAre(ElementsAre("Norholz", "Glasora", "Tonhagen")));
    ExpectStock("Brausfeld", "C:\\Dorv\\Brausfeld", "Brausfeld", {14, 0, 0, 0});
    EXPECT_EQ(0, scope.ui.WaitCursorCount());
}

// A stock of which the copy put no file in place is not recorded as installed; one of which
// some files failed still is, as are stocks registered in place (nothing copied, nothing
// failed).
TEST_F(ConfigureWaitDlgTest, StockWithoutAnyCopiedFileIsReportedAndNotRegistered) {
    // A stock is held back when files failed and none was copied. One copied file is enough to
    // register it, and 0 and 0 counts as registered in place, as for Tonhagen.
    struct Case {
        const char* section;
        int failed, copied;
        bool registered;
    } const cases[] = {
        {"Norholz", 3, 0, false},
        {"Glasora", 1, 2, true},
        {"Tonhagen", 0, 0, true},
        {"Brausfeld", 0, 4, true},
    };
    for (const Case& c : cases) {
        CDataset& stock = scope.AddStock(c.section, c.section, 7, true, c.failed + c.copied);
        stock.m_nCopyFailures = c.failed;
        stock.m_nCopiedFiles = c.copied;
    }

    const std::vector<RegistryFailure> failures = RegisterSelectedDatasets();

    ASSERT_EQ(1u, failures.size());
    EXPECT_EQ("Norholz", failures[0].section);
    EXPECT_EQ(kNothingCopiedReason, failures[0].reason);
    EXPECT_THAT(scope.ui.Messages(), ElementsAre(RegistryFailureMessage(failures)));
    // The refusal has to act before the key is created: for Norholz not even an empty key may
    // exist.
    for (const Case& c : cases) EXPECT_EQ(c.registered, registry.HasKey(kBase + c.section)) << c.section;
}

// All stocks are one batch of the registry; a failed commit makes every stock a failure
// that had not failed on its own, and the report keeps the catalogue order.
TEST_F(ConfigureWaitDlgTest, AllStocksAreOneBatchWhoseFailureCountsForEachStockInIt) {
    scope.AddStock("Norholz", "Norholz Küchen", 11, true, 1);
    scope.AddStock("Glasora", "Glasora", 12, true, 1);
    scope.AddStock("Tonhagen", "Tonhagen & Sohn", 13, true, 1);
    CDataset& empty = scope.AddStock("Brausfeld", "Brausfeld", 14, true, 1);
    // One failed file and no copied one, so this stock is a failure before the registry is asked
    // at all.
    empty.m_nCopyFailures = 1;
    scope.AddStock("Abgewählt", "Abgewählt", 15, false, 1);
    scope.reg.faults["create " + kBase + "Glasora"] = kRegAccessDenied;
    // The commit is a separate step after the calls for the single stocks, so stocks whose own
    // calls all succeeded can still fail through it.
    scope.reg.commitFault = kRegDiskFull;

    CConfigureWaitDlg box;
    box.DoModal();

    // One batch is begun and committed although Glasora's key was refused in between: a single
    // failure neither ends the batch nor splits it.
    EXPECT_EQ(1, scope.reg.batchesBegun);
    EXPECT_EQ(1, scope.reg.batchesCommitted);
    const struct {
        const char* section;
        long result;
    } expected[] = {{"Norholz", kRegDiskFull}, {"Glasora", kRegAccessDenied}, {"Tonhagen", kRegDiskFull}, {"Brausfeld", 0}};
    // The sizes must agree before the loop and the checks below index into the list.
    ASSERT_EQ(std::size(expected), box.Failures().size());
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(expected[i].section, box.Failures()[i].section);
        EXPECT_EQ(expected[i].result, box.Failures()[i].result) << expected[i].section;
    }
    EXPECT_EQ(RegistryFailureReason(kRegDiskFull, scope.reg.detail), box.Failures()[0].reason);
    EXPECT_EQ(kNothingCopiedReason, box.Failures()[3].reason);
}

TEST_F(ConfigureWaitDlgTest, RegisteringWithoutFailuresShowsNoMessage) {
    scope.AddStock("Norholz", "Norholz Küchen", 11, true, 1);
    WrittenEvents events;
    scope.data.m_pEvents = &events;

    EXPECT_THAT(RegisterSelectedDatasets(), IsEmpty());

    EXPECT_THAT(scope.ui.Messages(), IsEmpty());
    // The event also comes after a run without failures, with an empty list, so a listener can
    // take it as the end of the registry writing.
    EXPECT_THAT(events.told, ElementsAre(IsEmpty()));
    ExpectStock("Norholz", "C:\\Dorv\\Norholz", "Norholz Küchen", {11, 0, 0, 0});
}

}  // namespace
}  // namespace setup::test
