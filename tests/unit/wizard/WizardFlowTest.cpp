/*
 * Drives the whole setup wizard without a screen: each test scripts the user's answers page by
 * page, runs the wizard, and then compares the messages, the pages shown, the files on drive C:
 * and the registered stocks with what is expected. The answers are handed to ui before the run and
 * are called back while it goes on, so checks on a page's controls sit inside the callbacks and
 * checks on the outcome follow the run. The fixture's ui, folders, file system and drives are the
 * state both sides share. Most outcomes are compared as complete lists, so an extra message or
 * file fails a test just as a missing one does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>

#include "install/MachineLock.h"
#include "support/Pages.h"
#include "support/WizardFixture.h"
#include "res/ResourceIds.h"

namespace setup::testing {
namespace {

using headless::HeadlessDialogWindow;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// Adds to the fixture an answer for pages that are just passed through, and a full comparison of
// the installed tree with the medium. The parameterised suites below derive from it to use both.
class WizardFlow : public WizardFixture {
protected:
    // Queues one answer for one showing of the page. When a page is shown again, the next answer
    // queued for the same caption is used, so a test that comes back to a page must register it
    // once per visit, in order.
    void Next(const char* caption) {
        ui.On(caption, [](HeadlessDialogWindow& p) { p.Click(IDC_NEXT); });
    }
    // The files a stock has on the medium, below its directory.
    Strings MediumFiles(const std::string& stock) const { return FilesBelow(Medium() / "Dorv" / stock); }
    // Takes section names such as "Norholz", not display names, and expects the tree below C:\Dorv
    // to hold their files and the database file, with nothing else. It does not fit runs that
    // chose another target folder.
    void ExpectInstalled(const Strings& stocks) {
        const fs::path target = DriveC() / "Dorv";
        Strings expected{"Dorv_cbp.mdw"};
        for (const std::string& stock : stocks)
            for (const std::string& file : MediumFiles(stock)) expected.push_back(stock + "/" + file);
        // The stocks are appended in the order given, while the list from the disk is sorted by
        // path. With {"Norholz", "Glasora"} the Norholz files are added first but belong behind
        // those of Glasora.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, FilesBelow(target));
        for (const std::string& file : expected) {
            const fs::path installed = target / file;
            EXPECT_EQ(ReadFile(Medium() / "Dorv" / file), ReadFile(installed)) << file;
            // Equal bytes are not enough: a copy that kept a read-only attribute from its source
            // would pass the comparison above and fail here.
            EXPECT_TRUE((fs::status(installed).permissions() & fs::perms::owner_write) != fs::perms::none) << file;
        }
    }
};

TEST_F(WizardFlow, CancelOnTheWelcomePageEndsWithTheCancelMessage) {
    ui.On(kWelcome, [](HeadlessDialogWindow& p) {
        EXPECT_FALSE(p.IsItemEnabled(IDC_BACK));
        EXPECT_TRUE(p.IsItemEnabled(IDC_NEXT));
        // The caption is looked up under command 16, the same command the about box test sends.
        // at() throws if the entry is missing, which fails the test.
        EXPECT_EQ("Allgemeine Setup&infos...", p.SystemMenuItems().at(16));
        EXPECT_NE(nullptr, p.Icon());
        p.Click(IDCANCEL);
    });
    RunSetup();
    EXPECT_EQ(Strings{kCancelledMessage}, ui.Messages());
    // The complete list of pages: after the cancel no other page may open.
    EXPECT_EQ(Strings{kWelcome}, ui.PagesShown());
}

TEST_F(WizardFlow, BrokenCataloguesShowTheirMessageAndNoPage) {
    std::string binary;
    // Fills 4096 bytes with a fixed pattern that holds no '[' and so no section header. The factor
    // 37 is odd, so every 256 steps meet each byte value once; at i = 16 the sum is 603, and 603 %
    // 256 = 91 is '[', which is replaced by 0.
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37 + 11) % 256 == '[' ? 0 : (i * 37 + 11) % 256);
    const std::string readError = "Fehler beim Einlesen der Setup.INI";
    struct Case {
        const char* name;
        // No value means that the file does not exist, which is a different case from an existing
        // file of zero length.
        std::optional<std::string> content;
        std::string message;
    };
    const Case cases[] = {
        {"missing", std::nullopt, readError},
        {"empty", std::string(), readError},
        {"no section", std::string("; nur ein Kommentar\r\nKurzform=x\r\n"), readError},
        {"binary", binary, readError},
        {"empty short name", std::string("[A]\r\nKurzform=\r\nBestandsnummer=1\r\n"),
         readError + "\nKurzform darf nicht leer sein"},
        {"unsafe section name", std::string("[..]\r\nKurzform=x\r\n"),
         readError + "\nUngültiger Bestandsname: .."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first so that a case without content runs with no file at all, neither the
        // fixture's nor that of the case before.
        fs::remove(Medium() / "Setup.ini");
        if (c.content) std::ofstream(Medium() / "Setup.ini", std::ios::binary) << *c.content;
        // A fresh script per case keeps the messages of one case out of the next one's comparison.
        headless::ScriptedUi run;
        Sys().ui = &run;
        CSetupApp app;
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(Strings{c.message}, run.Messages());
        EXPECT_TRUE(run.PagesShown().empty());
        // The local script dies at the end of this pass, so the system must point to the fixture's
        // ui again before that.
        Sys().ui = &ui;
    }
}

TEST_F(WizardFlow, AboutBoxOpensOverThePageAndLeavesItAsItWas) {
    ui.On(kWelcome, [](HeadlessDialogWindow& p) {
        // The about box is answered by its own callback during this call. The next line therefore
        // looks at the page after the box has closed.
        p.SysCommand(16);
        EXPECT_TRUE(p.IsVisible());
        p.SysCommand(0xF010);  // move: default processing, nothing of ours
        // Escape has to end the wizard as the cancel button does; the cancel message expected at
        // the end comes from here.
        p.PressEscape();
    });
    ui.On(kAbout, [](HeadlessDialogWindow& p) { p.Click(IDOK); });
    RunSetup();
    EXPECT_EQ((Strings{kWelcome, kAbout}), ui.PagesShown());
    EXPECT_EQ(Strings{kCancelledMessage}, ui.Messages());
}

TEST_F(WizardFlow, CompleteInstallationOntoTheDisk) {
    Next(kWelcome);
    ui.On(kTargetPath, [](HeadlessDialogWindow& p) {
        EXPECT_TRUE(p.GetCheck(IDC_INSTALL_TO_DISK));
        EXPECT_FALSE(p.GetCheck(IDC_REGISTER_IN_PLACE));
        // The label shows the bare drive. The folder Dorv is appended later, which is why the
        // finish page below finds C:\Dorv as the target.
        EXPECT_EQ("C:\\", Text(p, IDC_PATH_LABEL));
        EXPECT_EQ(0, g_bRegisterInPlace);
        p.Click(IDC_NEXT);
    });
    ui.On(kInstallType, [](HeadlessDialogWindow& p) {
        EXPECT_TRUE(p.GetCheck(IDC_COMPLETE));
        p.Click(IDC_NEXT);
    });
    ui.On(kFinish, [this](HeadlessDialogWindow& p) {
        EXPECT_EQ(ReadFile(Medium() / "Dorv.txt"), Text(p, IDC_README));
        EXPECT_FALSE(p.IsItemEnabled(IDC_BACK));
        EXPECT_FALSE(p.IsItemEnabled(IDCANCEL));
        // The copy page below is hidden, its bar at the end, its target normalised.
        const HeadlessDialogWindow* copy = ui.OpenDialogs()[3];
        // Earlier pages stay open underneath: welcome is 0, target path 1, install type 2 and copy
        // 3. The index holds because a complete installation skips the selection page.
        EXPECT_EQ(kCopy, copy->Caption());
        EXPECT_FALSE(copy->IsVisible());
        EXPECT_EQ(copy->Control(IDC_PROGRESS).upper, copy->Control(IDC_PROGRESS).pos);
        EXPECT_EQ(std::string("C:\\Dorv"), g_pSetupData->m_szTargetPath);
        p.Click(IDC_NEXT);
    });
    RunSetup();
    EXPECT_TRUE(ui.Messages().empty()) << ::testing::PrintToString(ui.Messages());
    // Fixes the order of the work as well: the registry's wait box comes after the copy page and
    // before the finish page.
    EXPECT_EQ((Strings{kWelcome, kTargetPath, kInstallType, kCopy, kWaitBox, kFinish}), ui.PagesShown());
    ExpectInstalled(kSampleStocks);
    EXPECT_EQ(kSampleStocks, RegisteredStocks());
    // The value is compared as it stands in the registry text, where each backslash is doubled.
    // The C++ literal doubles them once more, so four here are two in the file and one in the
    // path.
    EXPECT_EQ("\"Pfad\"=\"C:\\\\Dorv\\\\Glasora\"", RegistryValue("Glasora", "Pfad"));
    // The key carries the section name, Norholz, while the value carries the display name. The two
    // differ for this stock, so a mix-up would show.
    EXPECT_EQ("\"Herstellername\"=\"Norholz Küchen\"", RegistryValue("Norholz", "Herstellername"));
    // The number is written as eight hexadecimal digits: 7ef is 7 * 256 + 14 * 16 + 15 = 2031.
    EXPECT_EQ("\"Bestandsnummer\"=dword:000007ef", RegistryValue("Glasora", "Bestandsnummer"));
}

TEST_F(WizardFlow, CustomInstallationOfTwoTickedStocks) {
    Next(kWelcome);
    Next(kTargetPath);
    ui.On(kInstallType, [](HeadlessDialogWindow& p) {
        p.Click(IDC_CUSTOM);
        p.Click(IDC_NEXT);
    });
    ui.On(kSelect, [](HeadlessDialogWindow& p) {
        const int list = IDC_DATASET_LIST;
        // A failed ASSERT leaves just this callback, before any row is read, and not the whole
        // test.
        ASSERT_EQ(4, p.ListGetItemCount(list));
        // The rows are in alphabetical order of the display names, not in the catalogue's order.
        // Row 1 is therefore Glasora and row 2 Norholz, which the steps below rely on.
        EXPECT_EQ((Strings{"Brausfeld", "Glasora", "Norholz Küchen", "Tonhagen & Sohn"}),
                  (Strings{p.ListGetItemText(list, 0, 0), p.ListGetItemText(list, 1, 0), p.ListGetItemText(list, 2, 0),
                           p.ListGetItemText(list, 3, 0)}));
        // With no box ticked the total is already 78 K; the ticked stocks are added to that base.
        EXPECT_EQ("78 K", Text(p, IDC_REQUIRED));
        EXPECT_NE(std::string::npos, Text(p, IDC_AVAILABLE).find(" K frei"));
        // stoll reads the leading digits and stops at the blank before the unit, so a cell "12 K"
        // gives 12.
        const auto size = [&](int row) { return std::stoll(p.ListGetItemText(list, row, 1)); };
        EXPECT_GT(size(1), 0);
        p.SelectRow(list, 1);  // a click on the text only selects the row
        EXPECT_EQ("78 K", Text(p, IDC_REQUIRED));
        EXPECT_EQ(kItemSelected, p.ListGetItemState(list, 1, kItemSelected));
        p.ToggleCheck(list, 1);
        EXPECT_EQ(std::to_string(78 + size(1)) + " K", Text(p, IDC_REQUIRED));
        p.ToggleCheck(list, 2);
        p.ToggleCheck(list, 0);
        p.ToggleCheck(list, 0);  // ticked and unticked again
        EXPECT_EQ(std::to_string(78 + size(1) + size(2)) + " K", Text(p, IDC_REQUIRED));
        // Row 1 was highlighted by the click on its text above. After the boxes have been toggled
        // no row may be highlighted, while the ticks themselves stay.
        for (int row = 0; row < 4; ++row) EXPECT_EQ(0u, p.ListGetItemState(list, row, kItemSelected)) << row;
        EXPECT_EQ(kStateImageChecked, p.ListGetItemState(list, 1, kItemStateImageMask));
        EXPECT_EQ(kStateImageUnchecked, p.ListGetItemState(list, 0, kItemStateImageMask));
        p.Click(IDC_NEXT);
    });
    Next(kFinish);
    RunSetup();
    EXPECT_TRUE(ui.Messages().empty()) << ::testing::PrintToString(ui.Messages());
    ExpectInstalled({"Norholz", "Glasora"});
    // Glasora was ticked first and also stands first in the list, yet Norholz is registered first:
    // the order is that of the catalogue.
    EXPECT_EQ((Strings{"Norholz", "Glasora"}), RegisteredStocks());
}

// The parameter chooses the way through the wizard: false registers all stocks by the complete
// installation, true a single one by the selection page.
class RegisterInPlace : public WizardFlow, public ::testing::WithParamInterface<bool> {};

TEST_P(RegisterInPlace, RegistersTheStocksWhereTheyLieAndCopiesNothing) {
    const bool custom = GetParam();
    Next(kWelcome);
    ui.On(kTargetPath, [](HeadlessDialogWindow& p) {
        p.Click(IDC_REGISTER_IN_PLACE);
        // These controls serve the choice of a target folder, which has no meaning when the data
        // stay where they are.
        for (int id : {IDC_TARGET_GROUP, IDC_BROWSE, IDC_PATH_LABEL, IDC_DORV_NOTE}) EXPECT_FALSE(p.IsItemEnabled(id));
        EXPECT_EQ(1, g_bRegisterInPlace);
        p.Click(IDC_NEXT);
    });
    ui.On(kInstallType, [custom](HeadlessDialogWindow& p) {
        if (custom) p.Click(IDC_CUSTOM);
        p.Click(IDC_NEXT);
    });
    // The selection page is shown on the custom way only, so its answer is registered only there.
    if (custom)
        ui.On(kSelect, [](HeadlessDialogWindow& p) {
            p.ToggleCheck(IDC_DATASET_LIST, p.FindRow(IDC_DATASET_LIST, "Tonhagen & Sohn"));
            p.Click(IDC_NEXT);
        });
    ui.On(kFinish, [](HeadlessDialogWindow& p) {
        // The user chose no path: the target has become the medium's own data folder, and the
        // registered paths are built from it.
        EXPECT_EQ(std::string("D:\\Dorv"), g_pSetupData->m_szTargetPath);
        p.Click(IDC_NEXT);
    });
    RunSetup();
    EXPECT_TRUE(ui.Messages().empty()) << ::testing::PrintToString(ui.Messages());
    const Strings expected = custom ? Strings{"Tonhagen"} : kSampleStocks;
    // Nothing is copied; each stock gets its record, which says "registered in place".
    EXPECT_EQ(RecordFiles(expected), FilesBelow(DriveC()));
    // Tonhagen is registered for both parameter values, so its record can be read in either case.
    // It is opened as binary to keep the line ends that the search below contains.
    std::ifstream record(DriveC() / "ProgramData" / "Kelvaro" / "Dateilisten" / "Tonhagen.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(record)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, text.find("Art=am Ort registriert\r\nOrdner=D:\\Dorv\\Tonhagen\r\nKennung=")) << text;
    EXPECT_EQ(expected, RegisteredStocks());
    EXPECT_EQ("\"Pfad\"=\"D:\\\\Dorv\\\\Tonhagen\"", RegistryValue("Tonhagen", "Pfad"));
}

INSTANTIATE_TEST_SUITE_P(CompleteAndCustom, RegisterInPlace, ::testing::Bool());

// A registry file that cannot take the stocks: the data are copied (or left where they
// lie) all the same, one message after the wait box names every stock and the reason, the
// file stays as it was, and the last page shows the readme.
struct UnregisteredCase {
    const char* name;
    bool inPlace;
    // Puts the unusable file or folder in the registry's place before the wizard starts.
    std::function<void(const fs::path& registry)> arrange;
    // Builds the expected reason when the test runs, because it contains the registry's path,
    // which is not known when the cases are listed.
    std::function<std::string(const fs::path& registry)> reason;
};

class Unregistered : public WizardFlow, public ::testing::WithParamInterface<UnregisteredCase> {};

TEST_P(Unregistered, StocksAreReportedInOneMessageAndTheWizardEndsAsUsual) {
    const UnregisteredCase& c = GetParam();
    c.arrange(RegistryPath());
    // A folder at that place has no text to keep; for it the last check asks just whether it is
    // still a folder.
    const std::string before = fs::is_regular_file(RegistryPath()) ? RegistryText() : "";
    Next(kWelcome);
    ui.On(kTargetPath, [&](HeadlessDialogWindow& p) {
        if (c.inPlace) p.Click(IDC_REGISTER_IN_PLACE);
        p.Click(IDC_NEXT);
    });
    Next(kInstallType);
    ui.On(kFinish, [this](HeadlessDialogWindow& p) {
        EXPECT_EQ(ReadFile(Medium() / "Dorv.txt"), Text(p, IDC_README));
        p.Click(IDC_NEXT);
    });
    RunSetup();

    // The stocks appear under their display names and in the catalogue's order, all in one message
    // with one reason.
    const std::string message = "Die folgenden Datenbestände konnten nicht registriert werden:\n\n"
                                "Norholz Küchen, Glasora, Tonhagen & Sohn, Brausfeld\nGrund: " +
                                c.reason(RegistryPath()) +
                                "\n\nOhne Registrierung finden die Planungsprogramme diese Daten nicht. Bitte beheben "
                                "Sie die Ursache und führen Sie das Setup erneut aus.";
    EXPECT_EQ(Strings{message}, ui.Messages());
    const Strings& log = ui.Log();
    // Gives the position of an entry in the log. An entry that is not there gets the log's size,
    // so it cannot come before anything and fails as the left side of the comparisons below.
    const auto at = [&](const std::string& entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
    EXPECT_LT(at("end  10"), at("message " + message)) << "reported while the wait box was open";
    EXPECT_LT(at("message " + message), at(std::string("show ") + kFinish));
    // Drive C: must be entirely empty here, whereas a successful registration in place leaves a
    // record file for each stock.
    if (c.inPlace) EXPECT_TRUE(FilesBelow(DriveC()).empty());
    else ExpectInstalled(kSampleStocks);
    if (fs::is_regular_file(RegistryPath())) EXPECT_EQ(before, RegistryText());
    else EXPECT_TRUE(fs::is_directory(RegistryPath()));
}

INSTANTIATE_TEST_SUITE_P(
    RegistryFiles, Unregistered,
    ::testing::Values(
        UnregisteredCase{"InstallOverACutOffFile", false,
                         [](const fs::path& registry) {
                             std::ofstream(registry, std::ios::binary)
                                 << "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Glasora]\r\n"
                                    "\"Pfad\"=\"C:\\\\Dorv\\\\Glasora\"\r\n\"Bin\"=hex:01,02,\\\r\n";
                         },
                         [](const fs::path& registry) {
                             return "Die Datei \"" + registry.string() +
                                    "\" ist keine gültige Registrierungsdatei (Fehler in Zeile 5) und bleibt "
                                    "unverändert.";
                         }},
        UnregisteredCase{"InstallOverAUtf16File", false,
                         [](const fs::path& registry) {
                             // The byte order mark FF FE and "REG" with a line end in two-byte
                             // characters: 2 + 5 * 2 = 12 bytes. The length must be given, since
                             // the literal contains NUL bytes and would otherwise end at the
                             // first.
                             std::ofstream(registry, std::ios::binary) << std::string("\xFF\xFER\0E\0G\0\r\0\n\0", 12);
                         },
                         [](const fs::path& registry) {
                             return "Die Datei \"" + registry.string() +
                                    "\" ist keine gültige Registrierungsdatei (Fehler in Zeile 1) und bleibt "
                                    "unverändert.";
                         }},
        UnregisteredCase{"InPlaceWithAFolderAtTheFilesPlace", true,
                         [](const fs::path& registry) { fs::create_directory(registry); },
                         [](const fs::path& registry) {
                             return "\"" + registry.string() + "\" ist keine gewöhnliche Datei und bleibt unverändert.";
                         }}),
    [](const ::testing::TestParamInfo<UnregisteredCase>& info) { return std::string(info.param.name); });

TEST_F(WizardFlow, TooLittleSpaceGoesBackAndCopiesNothing) {
    // Less than the base of 78 K, so the space is too small whatever the stocks measure.
    SetFreeSpaceText("50 K frei");
    Strings spaceLines;
    // The two lines are read while the message is up, because the copy page is still open then;
    // after it the wizard goes back to the page before.
    ui.onMessage = [&](const std::string& text) {
        if (text != kNoSpaceMessage) return;
        const HeadlessDialogWindow* copy = ui.OpenDialogs().back();
        EXPECT_EQ(kCopy, copy->Caption());
        spaceLines = {Text(*copy, IDC_AVAILABLE), Text(*copy, IDC_REQUIRED)};
    };
    Next(kWelcome);
    Next(kTargetPath);
    Next(kInstallType);
    // The second answer for this page: it is used when the refusal has brought the user back.
    ui.On(kInstallType, [](HeadlessDialogWindow& p) { p.Click(IDCANCEL); });
    RunSetup();
    EXPECT_EQ((Strings{kNoSpaceMessage, kCancelledMessage}), ui.Messages());
    // The lines below index into the list, so the test must stop here if the message never came.
    ASSERT_EQ(2u, spaceLines.size());
    EXPECT_EQ("Freier Festplattenspeicher: 50 K", spaceLines[0]);
    // rfind with position 0 finds the text at the very start or not at all. The size behind it is
    // left open.
    EXPECT_EQ(0u, spaceLines[1].rfind("Größe der zu installierenden Files: ", 0));
    EXPECT_TRUE(FilesBelow(DriveC()).empty());
    EXPECT_TRUE(RegisteredStocks().empty());
}

// Another run that installs, repairs or removes holds the machine-wide lock: the copy does
// not start, the user is told and is back on the page before. Once it is free, the copy
// takes it and keeps it while it copies; the finish page waits for the user without it.
TEST_F(WizardFlow, TheCopyWaitsForTheMachineWideLock) {
    Fs().lockHeldElsewhere = true;
    Next(kWelcome);
    Next(kTargetPath);
    Next(kInstallType);
    // The second showing, after the refusal. Nothing may have been copied by now; the lock is then
    // released and the same step tried again.
    ui.On(kInstallType, [this](HeadlessDialogWindow& p) {
        EXPECT_TRUE(FilesBelow(DriveC()).empty());
        Fs().lockHeldElsewhere = false;
        p.Click(IDC_NEXT);
    });
    int copiesWithoutTheLock = 0;
    int copies = 0;
    Fs().beforeCopy = [&](const test::RecordedCopy&) {
        std::string refusal;
        ++copies;
        // A try that succeeds shows that nobody held the lock at this moment, so the wizard was
        // about to copy without it.
        if (Fs().LockStocks(0, refusal) != nullptr) ++copiesWithoutTheLock;
    };
    ui.On(kFinish, [this](HeadlessDialogWindow& p) {
        std::string refusal;
        EXPECT_NE(nullptr, Fs().LockStocks(0, refusal)) << "the finish page waits with the lock held";
        p.Click(IDC_NEXT);
    });
    RunSetup();
    // Without this check the next one would also pass if no file had been copied.
    EXPECT_GT(copies, 0);
    EXPECT_EQ(0, copiesWithoutTheLock) << "the wizard copied without the lock";
    EXPECT_EQ((Strings{kLockedOutMessage}), ui.Messages());
    ExpectInstalled(kSampleStocks);
    EXPECT_EQ(kSampleStocks, RegisteredStocks());
    std::string refusal;
    EXPECT_NE(nullptr, Fs().LockStocks(0, refusal)) << "the lock outlived the wizard";
}

TEST_F(WizardFlow, FreeSpaceBeyondThirtyTwoBitsCountsAsTheLargestNumber) {
    // The text gives 99999999999, far above 2147483647, the largest signed 32-bit number. The page
    // must show that limit and not a wrapped or negative value, which would refuse the copy.
    SetFreeSpaceText("99999999999 K frei");
    std::string freeLine;
    // Runs again and again while the wizard works, at times without a page. The line read last
    // from the copy page is kept.
    ui.onPump = [&](HeadlessDialogWindow* page) {
        if (page && page->Caption() == std::string(kCopy)) freeLine = Text(*page, IDC_AVAILABLE);
    };
    Next(kWelcome);
    Next(kTargetPath);
    Next(kInstallType);
    Next(kFinish);
    RunSetup();
    EXPECT_EQ("Freier Festplattenspeicher: 2147483647 K", freeLine);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(WizardFlow, BackThroughEveryPageKeepsOrForgetsWhatEachPageMust) {
    // The way is welcome, target, type, back to target, back to welcome, then forward to the
    // selection, back to type and to the selection again. Welcome and selection are answered
    // twice, target and type three times, each in the order registered here.
    Next(kWelcome);
    ui.On(kTargetPath, [](HeadlessDialogWindow& p) {
        p.Click(IDC_REGISTER_IN_PLACE);
        p.Click(IDC_NEXT);
    });
    ui.On(kInstallType, [](HeadlessDialogWindow& p) {
        p.Click(IDC_CUSTOM);
        // Custom is chosen and the page left backwards; the choice must be stored all the same, as
        // the next visit checks.
        p.Click(IDC_BACK);
    });
    ui.On(kTargetPath, [](HeadlessDialogWindow& p) {
        // Shown again as the user left it.
        EXPECT_TRUE(p.GetCheck(IDC_REGISTER_IN_PLACE));
        EXPECT_FALSE(p.IsItemEnabled(IDC_BROWSE));
        EXPECT_EQ(1, g_bRegisterInPlace);
        p.Click(IDC_BACK);
    });
    Next(kWelcome);
    ui.On(kTargetPath, [](HeadlessDialogWindow& p) {
        // A new page starts over in install-to-disk mode.
        EXPECT_TRUE(p.GetCheck(IDC_INSTALL_TO_DISK));
        EXPECT_TRUE(p.IsItemEnabled(IDC_BROWSE));
        EXPECT_EQ(0, g_bRegisterInPlace);
        p.Click(IDC_NEXT);
    });
    ui.On(kInstallType, [](HeadlessDialogWindow& p) {
        EXPECT_TRUE(p.GetCheck(IDC_CUSTOM));  // the choice stored on the way back
        p.Click(IDC_NEXT);
    });
    ui.On(kSelect, [](HeadlessDialogWindow& p) {
        p.ToggleCheck(IDC_DATASET_LIST, 0);
        EXPECT_NE("78 K", Text(p, IDC_REQUIRED));
        p.Click(IDC_BACK);
    });
    Next(kInstallType);
    ui.On(kSelect, [](HeadlessDialogWindow& p) {
        // Measured again: every box empty, the total back at the base.
        EXPECT_EQ("78 K", Text(p, IDC_REQUIRED));
        for (int row = 0; row < p.ListGetItemCount(IDC_DATASET_LIST); ++row)
            EXPECT_EQ(kStateImageUnchecked, p.ListGetItemState(IDC_DATASET_LIST, row, kItemStateImageMask));
        // The flags in the shared data are checked apart from the boxes: an empty list over flags
        // still set would copy stocks the user no longer sees ticked.
        for (const CDataset* d : g_pSetupData->m_datasets)
            if (d->m_nStockNumber != 0) {
                EXPECT_EQ(0, d->m_bSelected) << d->m_strSection;
            }
        p.Click(IDCANCEL);
    });
    RunSetup();
    EXPECT_EQ(Strings{kCancelledMessage}, ui.Messages());
}

// The parameter is false for the complete installation and true for the one by the selection page;
// the two end differently after the same cancel.
class CancelDuringCopy : public WizardFlow, public ::testing::WithParamInterface<bool> {};

TEST_P(CancelDuringCopy, StopsAfterTheFileInHand) {
    const bool custom = GetParam();
    // The click comes while the copy page is processing its events, so it falls into the running
    // copy and not before it.
    ui.onPump = [](HeadlessDialogWindow* page) {
        if (page && page->Caption() == std::string(kCopy)) page->Click(IDCANCEL);
    };
    Next(kWelcome);
    Next(kTargetPath);
    ui.On(kInstallType, [custom](HeadlessDialogWindow& p) {
        if (custom) p.Click(IDC_CUSTOM);
        p.Click(IDC_NEXT);
    });
    if (custom)
        ui.On(kSelect, [](HeadlessDialogWindow& p) {
            p.ToggleCheck(IDC_DATASET_LIST, p.FindRow(IDC_DATASET_LIST, "Glasora"));
            p.Click(IDC_NEXT);
        });
    RunSetup();
    // The cancel of a complete installation reaches start-up; after the selection page it does not.
    EXPECT_EQ(custom ? Strings{kCopyAbortedMessage} : (Strings{kCopyAbortedMessage, kCancelledMessage}),
              ui.Messages());
    const Strings installed = FilesBelow(DriveC() / "Dorv");
    ASSERT_EQ(2u, installed.size());  // the database file and the first file met
    // The name of the other file is left open, as it depends on which one the copy meets first.
    EXPECT_EQ("Dorv_cbp.mdw", installed[0]);
    EXPECT_TRUE(RegisteredStocks().empty());
}

INSTANTIATE_TEST_SUITE_P(CompleteAndCustom, CancelDuringCopy, ::testing::Bool());

TEST_F(WizardFlow, BrowsingChoosesTheTargetAndRefusesOverlongPaths) {
    Next(kWelcome);
    ui.On(kTargetPath, [this](HeadlessDialogWindow& p) {
        // The answer the scripted folder dialog gives at the next click on the browse button.
        folders.choice = "C:\\Planung\\Daten";
        p.Click(IDC_BROWSE);
        EXPECT_EQ("C:\\Planung\\Daten", Text(p, IDC_PATH_LABEL));
        EXPECT_EQ(Strings{"C:\\"}, folders.selections);  // opened on the current target
        // The dialog first shows the folder it was opened on, then the one that was picked.
        EXPECT_EQ("C:\\", folders.statusTexts.at(0));
        EXPECT_EQ("C:\\Planung\\Daten", folders.statusTexts.at(1));
        EXPECT_EQ("Bitte wählen Sie Ihren Installationsordner", folders.lastTitle);
        EXPECT_EQ(5u, folders.lastFlags);

        folders.choice.reset();  // cancelled: the path stays
        p.Click(IDC_BROWSE);
        EXPECT_EQ("C:\\Planung\\Daten", Text(p, IDC_PATH_LABEL));

        // 3 + 256 = 259 characters, over the limit of 255. Both the label and the stored target
        // must keep the earlier path.
        folders.choice = "C:\\" + std::string(256, 'x');
        folders.choiceHasNoPath = false;
        p.Click(IDC_BROWSE);
        EXPECT_EQ("C:\\Planung\\Daten", Text(p, IDC_PATH_LABEL));
        EXPECT_EQ(std::string("C:\\Planung\\Daten"), g_pSetupData->m_szTargetPath);
        // Counted after a choice, a cancel and a refusal, so each of the three ways out has to
        // release the dialog's items.
        EXPECT_EQ(0, folders.itemsAlive);
        p.Click(IDC_NEXT);
    });
    Next(kInstallType);
    Next(kFinish);
    RunSetup();
    EXPECT_EQ(Strings{"Der gewählte Pfad ist zu lang (höchstens 255 Zeichen).\nBitte wählen Sie einen kürzeren Pfad."},
              ui.Messages());
    // The folder Dorv is appended to a chosen path just as it is to the bare drive.
    EXPECT_FALSE(FilesBelow(DriveC() / "Planung" / "Daten" / "Dorv").empty());
    EXPECT_EQ("\"Pfad\"=\"C:\\\\Planung\\\\Daten\\\\Dorv\\\\Brausfeld\"", RegistryValue("Brausfeld", "Pfad"));
}

TEST_F(WizardFlow, CatalogueWithoutDataGoesBackFromTheCopyPage) {
    // Both sections are valid, but the medium has no folder for them. The catalogue is accepted,
    // and the selection page has nothing to list.
    std::ofstream(Medium() / "Setup.ini", std::ios::binary | std::ios::trunc)
        << "[Fehlt1]\r\nKurzform=Eins\r\nBestandsnummer=5\r\n[Fehlt2]\r\nKurzform=Zwei\r\nBestandsnummer=6\r\n";
    Next(kWelcome);
    Next(kTargetPath);
    ui.On(kInstallType, [](HeadlessDialogWindow& p) {
        p.Click(IDC_CUSTOM);
        p.Click(IDC_NEXT);
    });
    ui.On(kSelect, [](HeadlessDialogWindow& p) {
        EXPECT_EQ(0, p.ListGetItemCount(IDC_DATASET_LIST));
        EXPECT_EQ("78 K", Text(p, IDC_REQUIRED));
        p.Click(IDC_NEXT);
    });
    // The copy page sends the user back, so the selection page is shown a second time and needs
    // this answer.
    ui.On(kSelect, [](HeadlessDialogWindow& p) { p.Click(IDCANCEL); });
    RunSetup();
    EXPECT_EQ((Strings{"Sie haben keine Dateien zum kopieren ausgewählt!\nBitte überprüfen Sie Ihre Angaben!",
                       kCancelledMessage}),
              ui.Messages());
    // Not even the database file is copied when no stock is chosen.
    EXPECT_TRUE(FilesBelow(DriveC()).empty());
}

TEST_F(WizardFlow, ReadmeIsShownUnchangedUpToANulByte) {
    struct Case {
        const char* name;
        std::optional<std::string> content;
        std::string shown;
    };
    // The text is compared byte by byte, without any conversion of the cp1252 characters. Their
    // literal is split after \xDF because the following e is a hexadecimal digit and would be read
    // as part of the escape.
    const Case cases[] = {
        {"missing", std::nullopt, ""},
        {"empty", std::string(), ""},
        {"nul byte", std::string("Zeile 1\r\nZeile 2\0danach", 22), "Zeile 1\r\nZeile 2"},
        {"cp1252", std::string("Gr\xF6\xDF" "e\r\n"), "Gr\xF6\xDF" "e\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Medium() / "Dorv.txt");
        if (c.content) std::ofstream(Medium() / "Dorv.txt", std::ios::binary) << *c.content;
        headless::ScriptedUi run;
        Sys().ui = &run;
        run.On(kWelcome, [](HeadlessDialogWindow& p) { p.Click(IDC_NEXT); });
        run.On(kTargetPath, [](HeadlessDialogWindow& p) {
            // Registering in place leads to the finish page without copying the stocks for every
            // case.
            p.Click(IDC_REGISTER_IN_PLACE);
            p.Click(IDC_NEXT);
        });
        run.On(kInstallType, [](HeadlessDialogWindow& p) { p.Click(IDC_NEXT); });
        // Two cases expect an empty text, so the start value must differ from it; otherwise a run
        // that never came to the finish page would pass them.
        std::string shown = "not reached";
        run.On(kFinish, [&](HeadlessDialogWindow& p) {
            shown = Text(p, IDC_README);
            p.Click(IDC_NEXT);
        });
        CSetupApp app;
        app.InitInstance();
        EXPECT_EQ(c.shown, shown);
        // A missing readme is no error for the user: the box just stays empty.
        EXPECT_TRUE(run.Messages().empty());
        Sys().ui = &ui;
    }
}

}  // namespace
}  // namespace setup::testing

namespace setup::testing {
namespace {

// A target whose Dorv directory would be the medium's own, or inside it, is refused on the
// target-path page with its message; the page stays and takes another path.
TEST_F(WizardFlow, TargetInTheMediumsDataIsRefusedOnThePage) {
    // The same folder of the medium under another drive letter. A path /m/Dorv/Glasora becomes
    // Z:\m\Dorv\Glasora once the slashes are turned, so comparing the letters of the paths alone
    // would not recognise it.
    const std::string mediumDorv = "Z:" + (Medium() / "Dorv" / "Glasora").string();
    std::string viaZ = mediumDorv;
    std::replace(viaZ.begin(), viaZ.end(), '/', '\\');
    // In turn: the root whose Dorv is the medium's own, the folder in other case, a stock's
    // folder, a folder below Dorv that need not exist, and the detour by Z:.
    const Strings refused{"D:\\", "D:\\dorv", "D:\\Dorv\\Glasora", "D:\\Dorv\\Neu\\Tief", viaZ};
    ui.On(kWelcome, [](HeadlessDialogWindow& p) { p.Click(IDC_NEXT); });
    ui.On(kTargetPath, [&](HeadlessDialogWindow& p) {
        for (const std::string& target : refused) {
            folders.choice = target;
            p.Click(IDC_BROWSE);
            p.Click(IDC_NEXT);
            // Browsing accepts the path; the refusal comes with the next button, and the page must
            // still be open for another choice.
            EXPECT_FALSE(p.Ended()) << target;
        }
        folders.choice = "C:\\Planung";
        p.Click(IDC_BROWSE);
        p.Click(IDC_NEXT);
    });
    Next(kInstallType);
    Next(kFinish);
    RunSetup();
    // One message for each refused target, five in all, and none for the accepted one.
    EXPECT_EQ(Strings(refused.size(), "Der gewählte Pfad liegt im Ordner Dorv des Mediums oder enthält ihn.\nBitte "
                                      "wählen Sie einen anderen Pfad."),
              ui.Messages());
    EXPECT_EQ(kSampleStocks, RegisteredStocks());
    EXPECT_FALSE(FilesBelow(DriveC() / "Planung" / "Dorv").empty());
    // A refused target must leave nothing behind on the medium, not even the empty Dorv folder
    // that the copy would have begun with.
    EXPECT_FALSE(fs::exists(Medium() / "Dorv" / "Dorv"));
    EXPECT_FALSE(fs::exists(Medium() / "Dorv" / "Glasora" / "Dorv"));
}

}  // namespace
}  // namespace setup::testing
