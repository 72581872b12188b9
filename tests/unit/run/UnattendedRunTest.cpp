// Whole runs without questions: the options of a command line, the wizard on the
// unattended user, the log and the exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <set>

#include "base/ControlCharacters.h"
#include "support/ChangingSource.h"
#include "support/Pages.h"
#include "support/WizardFixture.h"
#include "run/CommandLine.h"
#include "run/InstallRun.h"
#include "install/MachineLock.h"
#include "platform/posix/files/PosixFileSystem.h"
#include "run/UnattendedUi.h"
#include "platform/posix/files/PosixRequestedFiles.h"
#include "res/ResourceIds.h"
#include "wizard/CopyProgressPage.h"
#include "wizard/TargetPathPage.h"

namespace setup::testing {
namespace {

using headless::HeadlessDialogWindow;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

class MemoryLog : public ILogFile {
public:
    bool AppendLine(const std::string& text) override {
        lines.push_back(text);
        return true;
    }
    Strings lines;
};

// A file system passed through that fails the copies of sources whose path ends in one of
// the names.
struct FailingCopies : test::FakeFileSystem {
    FailingCopies(IFileSystem& inner, std::set<std::string> names) : test::FakeFileSystem(inner) {
        failIf = [names = std::move(names)](Call call, const std::string& path) {
            if (call != Call::kCopy) return false;
            return std::any_of(names.begin(), names.end(), [&](const std::string& name) { return path.ends_with(name); });
        };
    }
};

// A registry whose keys below the stock of one section cannot be created.
class RefusingRegistry : public IRegistry {
public:
    RefusingRegistry(IRegistry& inner, std::string refused) : m_inner(inner), m_refused(std::move(refused)) {}
    long CreateKey(const std::string& subKey, RegistryKey& key) override {
        if (subKey.ends_with("\\" + m_refused)) return 5;  // access denied
        return m_inner.CreateKey(subKey, key);
    }
    long SetValue(RegistryKey key, const std::string& name, uint32_t type, const unsigned char* data,
                  uint32_t size) override {
        return m_inner.SetValue(key, name, type, data, size);
    }
    long CloseKey(RegistryKey key) override { return m_inner.CloseKey(key); }
    long ReadKeyValues(const std::string& subKey, std::vector<StoredValue>& values) override {
        return m_inner.ReadKeyValues(subKey, values);
    }
    long ListSubKeys(const std::string& subKey, std::vector<std::string>& names) override {
        return m_inner.ListSubKeys(subKey, names);
    }
    long DeleteKey(const std::string& subKey) override { return m_inner.DeleteKey(subKey); }

private:
    IRegistry& m_inner;
    std::string m_refused;
};

// The answer files of the tests, named by DOS paths on drive C:.
class DriveCFiles : public IRequestedFiles {
public:
    explicit DriveCFiles(std::function<fs::path()> driveC) : m_driveC(std::move(driveC)) {}
    State Read(const std::string& path, size_t limit, std::string& bytes) override {
        return m_files.Read(Host(path), limit, bytes);
    }
    bool Replace(const std::string& path, const std::string& bytes) override {
        return m_files.Replace(Host(path), bytes);
    }

private:
    std::string Host(const std::string& dosPath) const {
        std::string relative = dosPath.starts_with("C:\\") ? dosPath.substr(3) : "nicht auf C/" + dosPath;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        return (m_driveC() / relative).string();
    }
    std::function<fs::path()> m_driveC;
    posix::PosixRequestedFiles m_files;
};

class UnattendedRun : public WizardFixture {
protected:
    // Runs the program with a Linux command line; DOS paths stand for the files.
    int Run(const Strings& args) {
        const SetupOptions options = ParseCommandLine(args, CommandLineStyle::Gnu);
        headless::UnattendedUi quiet(&m_stop);
        quiet.onPump = [this](HeadlessDialogWindow* page) {
            if (onPump) onPump(page);
        };
        Platform platform = Sys();
        platform.ui = &quiet;
        const ScopedPlatform inForce(platform);
        MemoryLog file;
        CSetupLog log(&file);
        InstallRun run(options, log, *Sys().fs, *Sys().locks);
        run.files = &answerFiles;
        const int code = run.Run();
        m_log = file.lines;
        plan = run.PlanLines();
        EXPECT_EQ(0, quiet.WaitCursorCount());
        return code;
    }

    // The log's lines without their time stamps ("2024-05-17 14:03:22 ").
    Strings Log() const {
        Strings texts;
        for (const std::string& line : m_log) {
            EXPECT_GT(line.size(), 20u);
            EXPECT_EQ(' ', line[10]);
            texts.push_back(line.substr(20));
        }
        return texts;
    }
    bool Logged(const std::string& text) const {
        for (const std::string& line : Log())
            if (line == text) return true;
        return false;
    }

    void ExpectInstalledIn(const fs::path& target, const Strings& stocks) {
        for (const std::string& stock : stocks)
            EXPECT_EQ(FilesBelow(Medium() / "Dorv" / stock), FilesBelow(target / stock)) << stock;
        EXPECT_TRUE(fs::exists(target / "Dorv_cbp.mdw"));
    }
    void ExpectNothingDone() {
        EXPECT_TRUE(FilesBelow(DriveC()).empty()) << ::testing::PrintToString(FilesBelow(DriveC()));
        EXPECT_TRUE(RegisteredStocks().empty());
    }

    std::function<void(HeadlessDialogWindow*)> onPump;
    DriveCFiles answerFiles{[this] { return DriveC(); }};
    volatile std::sig_atomic_t m_stop = 0;
    Strings plan;

private:
    Strings m_log;
};

TEST_F(UnattendedRun, CompleteInstallationIntoTheChosenDirectory) {
    EXPECT_EQ(0, Run({"--silent", "--dir=C:\\Planung"}));
    ExpectInstalledIn(DriveC() / "Planung" / "Dorv", kSampleStocks);
    EXPECT_EQ(kSampleStocks, RegisteredStocks());
    EXPECT_EQ("\"Pfad\"=\"C:\\\\Planung\\\\Dorv\\\\Glasora\"", RegistryValue("Glasora", "Pfad"));
    const Strings log = Log();
    EXPECT_EQ("Setup, Version 1.0, gestartet mit: --silent --dir=C:\\Planung", log.front());
    EXPECT_TRUE(Logged("Registry: HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Glasora: Pfad = "
                       "\"C:\\Planung\\Dorv\\Glasora\""));
    EXPECT_TRUE(Logged("Registry: HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Glasora: Bestandsnummer = 2031"));
    EXPECT_EQ("Ende mit Exitcode 0: installiert oder registriert", log.back());
}

TEST_F(UnattendedRun, NamedStocksOnlyInAnyLetterCase) {
    EXPECT_EQ(0, Run({"--silent", "--dir=C:\\", "--stocks=glasora, BRAUSFELD"}));
    ExpectInstalledIn(DriveC() / "Dorv", {"Glasora", "Brausfeld"});
    EXPECT_FALSE(fs::exists(DriveC() / "Dorv" / "Norholz"));
    EXPECT_EQ((Strings{"Glasora", "Brausfeld"}), RegisteredStocks());
}

TEST_F(UnattendedRun, AnotherRunHoldingTheStocksLockStopsTheInstallationBeforeItCopies) {
    {
        // The lock held elsewhere, as the program takes it (the run waits its few seconds).
        std::string refusal;
        const std::unique_ptr<IMachineLock> held = posix::PosixFileSystem().LockStocks(0, refusal);
        ASSERT_TRUE(held);
        EXPECT_EQ(1, Run({"--silent", "--dir=C:\\Planung"}));
        ExpectNothingDone();
        EXPECT_TRUE(Logged(std::string("Meldung: ") + kLockedOutMessage)) << ::testing::PrintToString(Log());
    }
    // Free again: the installation takes it, and lets it go at its end.
    EXPECT_EQ(0, Run({"--silent", "--dir=C:\\Planung"}));
    std::string refusal;
    EXPECT_TRUE(posix::PosixFileSystem().LockStocks(0, refusal));
}

TEST_F(UnattendedRun, RegistersInPlace) {
    EXPECT_EQ(0, Run({"--silent", "--in-place"}));
    EXPECT_EQ(RecordFiles(kSampleStocks), FilesBelow(DriveC()));
    EXPECT_EQ(kSampleStocks, RegisteredStocks());
    EXPECT_EQ("\"Pfad\"=\"D:\\\\Dorv\\\\Tonhagen\"", RegistryValue("Tonhagen", "Pfad"));
}

TEST_F(UnattendedRun, TooLittleSpaceCopiesNothingAndSaysSo) {
    SetFreeSpaceText("10 K frei");
    EXPECT_EQ(3, Run({"--silent", "--stocks=Glasora"}));
    ExpectNothingDone();
    EXPECT_TRUE(Logged(std::string("Meldung: ") + OneLine(kNoSpaceMessage)));
    EXPECT_EQ("Ende mit Exitcode 3: zu wenig Platz auf dem Ziellaufwerk", Log().back());
}

// A run that copies right after its size scan, from a medium that answers each entry after a
// round trip, has the scan hold the files of the stocks it will copy as each folder is
// listed; every file held is let go of by the run's end, copied or not. A run that copies
// nothing, and a medium that answers at once, hold nothing.
TEST_F(UnattendedRun, TheScanHoldsTheFilesOfTheStocksToBeCopiedUntilTheCopyTakesThem) {
    const auto mediumFiles = [this](const Strings& stocks) {
        std::set<std::string> files;
        for (const std::string& stock : stocks)
            for (std::string file : FilesBelow(Medium() / "Dorv" / stock)) {
                std::replace(file.begin(), file.end(), '/', '\\');
                files.insert("D:\\Dorv\\" + stock + "\\" + file);
            }
        return files;
    };
    constexpr std::chrono::microseconds kShare(1500);
    struct Case {
        const char* name;
        Strings args;
        std::string freeSpace;  // empty: the drive's own (kept for the cases after)
        std::chrono::microseconds listing;  // the medium's time an entry
        int code;
        Strings held;  // the stocks whose files are held
    };
    const Case cases[] = {
        {"complete", {"--silent", "--dir=C:\\Ganz"}, "", kShare, 0, kSampleStocks},
        {"named stocks", {"--silent", "--dir=C:\\Teil", "--stocks=glasora"}, "", kShare, 0, {"Glasora"}},
        {"a medium that answers at once", {"--silent", "--dir=C:\\Platte"}, "", {}, 0, {}},
        {"a dry run", {"--silent", "--dir=C:\\Plan", "--plan"}, "", kShare, 0, {}},
        {"registered in place", {"--silent", "--in-place"}, "", kShare, 0, {}},
        {"too little room: no copy", {"--silent", "--dir=C:\\Eng", "--stocks=Glasora"}, "10 K frei", kShare, 3, {"Glasora"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.freeSpace.empty()) SetFreeSpaceText(c.freeSpace);
        Fs().filesAskedToHold.clear();
        Fs().listingTimeAnEntry = c.listing;
        EXPECT_EQ(c.code, Run(c.args));
        const std::set<std::string> asked(Fs().filesAskedToHold.begin(), Fs().filesAskedToHold.end());
        EXPECT_EQ(mediumFiles(c.held), asked);
        EXPECT_EQ(asked.size(), Fs().filesAskedToHold.size()) << "a file held twice";
        EXPECT_TRUE(Fs().heldFiles.empty()) << ::testing::PrintToString(Fs().heldFiles);
    }
}

// What the selection page shows for two ticked stocks: their rows, "Benötigt:" and "Verfügbar:".
struct SelectionFigures {
    Strings rows;  // "<label>): <size>", as the plan shows them
    std::string required, available;
};

TEST_F(UnattendedRun, DryRunDoesNothingAndItsFiguresAreThoseOfTheSelectionPage) {
    SetFreeSpaceText("50000 K frei");  // a drive whose free space does not change between the runs
    SelectionFigures shown;
    ui.On(kWelcome, [](HeadlessDialogWindow& p) { p.Click(IDC_NEXT); });
    ui.On(kTargetPath, [](HeadlessDialogWindow& p) { p.Click(IDC_NEXT); });
    ui.On(kInstallType, [](HeadlessDialogWindow& p) {
        p.Click(IDC_CUSTOM);
        p.Click(IDC_NEXT);
    });
    ui.On(kSelect, [&shown](HeadlessDialogWindow& p) {
        for (const char* label : {"Glasora", "Tonhagen & Sohn"}) {
            const int row = p.FindRow(IDC_DATASET_LIST, label);
            p.ToggleCheck(IDC_DATASET_LIST, row);
            shown.rows.push_back(std::string(label) + "): " + p.ListGetItemText(IDC_DATASET_LIST, row, 1));
        }
        shown.required = Text(p, IDC_REQUIRED);
        shown.available = Text(p, IDC_AVAILABLE);
        p.Click(IDCANCEL);
    });
    RunSetup();

    EXPECT_EQ(0, Run({"--plan", "--stocks=Glasora,Tonhagen"}));
    ExpectNothingDone();
    const std::string key = "Plan: Registry HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\";
    const std::string freeK = shown.available.substr(0, shown.available.find(' '));
    ASSERT_EQ(6u, plan.size()) << ::testing::PrintToString(plan);
    EXPECT_EQ("Plan: installieren nach C:\\Dorv", plan[0]);
    EXPECT_EQ("Plan: Bestand Glasora (" + shown.rows[0] + ", ", plan[1].substr(0, plan[1].find(',') + 2));
    EXPECT_EQ("Plan: Bestand Tonhagen (" + shown.rows[1] + ", ", plan[2].substr(0, plan[2].find(',') + 2));
    EXPECT_TRUE(plan[1].ends_with(std::to_string(FilesBelow(Medium() / "Dorv" / "Glasora").size()) + " Dateien"));
    EXPECT_EQ("Plan: benötigt " + shown.required + ", frei " + freeK + " K", plan[3]);
    EXPECT_EQ(key + "Glasora: Pfad = \"C:\\Dorv\\Glasora\", Herstellername = \"Glasora\", Bestandsnummer = 2031",
              plan[4]);
    EXPECT_EQ(key + "Tonhagen: Pfad = \"C:\\Dorv\\Tonhagen\", Herstellername = \"Tonhagen & Sohn\", Bestandsnummer = 2044",
              plan[5]);
    for (const std::string& line : plan) EXPECT_TRUE(Logged(line)) << line;
}

TEST_F(UnattendedRun, DryRunEndsWithTheCodeOfTheInstallation) {
    SetFreeSpaceText("10 K frei");
    EXPECT_EQ(3, Run({"--plan"}));
    ExpectNothingDone();
    EXPECT_TRUE(std::any_of(plan.begin(), plan.end(),
                            [](const std::string& line) { return line.ends_with("frei 10 K: der Platz reicht nicht"); }))
        << ::testing::PrintToString(plan);
    EXPECT_EQ(0, Run({"--plan", "--in-place"}));
    ExpectNothingDone();
    EXPECT_EQ("Plan: registrieren am aktuellen Pfad D:\\Dorv", plan.front());
}

TEST_F(UnattendedRun, AnswersRecordedOnThePagesReplayOntoAFreshTarget) {
    ui.On(kWelcome, [](HeadlessDialogWindow& p) { p.Click(IDC_NEXT); });
    folders.choice = "C:\\Erster";
    ui.On(kTargetPath, [](HeadlessDialogWindow& p) {
        p.Click(IDC_BROWSE);
        p.Click(IDC_NEXT);
    });
    ui.On(kInstallType, [](HeadlessDialogWindow& p) {
        p.Click(IDC_CUSTOM);
        p.Click(IDC_NEXT);
    });
    ui.On(kSelect, [](HeadlessDialogWindow& p) {
        p.ToggleCheck(IDC_DATASET_LIST, p.FindRow(IDC_DATASET_LIST, "Norholz Küchen"));
        p.ToggleCheck(IDC_DATASET_LIST, p.FindRow(IDC_DATASET_LIST, "Brausfeld"));
        p.Click(IDC_NEXT);
    });
    ui.On(kFinish, [](HeadlessDialogWindow& p) { p.Click(IDC_NEXT); });
    {
        // The interactive run with the answers recorded: the scripted user on the pages.
        const SetupOptions options = ParseCommandLine({"--save-answers=C:\\antworten.ini"}, CommandLineStyle::Gnu);
        MemoryLog file;
        CSetupLog log(&file);
        InstallRun run(options, log, *Sys().fs, *Sys().locks);
        run.files = &answerFiles;
        EXPECT_EQ(0, run.Run());
        EXPECT_EQ(0, ui.StepsLeft());
    }
    EXPECT_EQ("[Setup]\r\nDir=C:\\Erster\\Dorv\r\nInPlace=0\r\nType=custom\r\nStocks=Norholz,Brausfeld\r\n",
              ReadFile(DriveC() / "antworten.ini"));
    const Strings recorded = FilesBelow(DriveC() / "Erster");
    const std::string registry = RegistryText();

    fs::remove_all(DriveC() / "Erster");
    fs::remove(DriveC().parent_path() / "registry.reg");
    EXPECT_EQ(0, Run({"--silent", "--load-answers=C:\\antworten.ini"}));
    EXPECT_EQ(recorded, FilesBelow(DriveC() / "Erster"));
    EXPECT_EQ(registry, RegistryText());
    EXPECT_TRUE(Logged("Antwortdatei gelesen: C:\\antworten.ini"));
}

// A run with switches that shows its pages holds the machine-wide lock for its changes
// only: the finish page, and a message once nothing more is changed, wait for the user
// without it, so that other runs go on meanwhile.
TEST_F(UnattendedRun, PagesAndMessagesOfARunWithSwitchesWaitWithoutTheLock) {
    const auto lockHeldHere = [this] {
        std::string refusal;
        return Fs().LockStocks(0, refusal) == nullptr;
    };
    struct Case {
        const char* name;
        Strings args;
        bool reachesFinish;
        Strings messages;
        int code;
    };
    const Case cases[] = {
        {"an installation to its finish page", {"--dir=C:\\Erster"}, true, {}, 0},
        {"an answer file that cannot be written",
         {"--dir=C:\\Zweiter", "--save-answers=C:\\fehlt\\a.ini"},
         false,
         {"Die Antwortdatei \"C:\\fehlt\\a.ini\" konnte nicht geschrieben werden.", kCancelledMessage},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Strings waitedWithTheLock;
        const size_t messagesBefore = ui.Messages().size();
        ui.onMessage = [&](const std::string& text) {
            if (lockHeldHere()) waitedWithTheLock.push_back(text);
        };
        const auto next = [&](const char* caption) {
            ui.On(caption, [&, caption](HeadlessDialogWindow& p) {
                if (lockHeldHere()) waitedWithTheLock.push_back(caption);
                p.Click(IDC_NEXT);
            });
        };
        next(kWelcome);
        next(kTargetPath);
        next(kInstallType);
        if (c.reachesFinish) next(kFinish);
        else ui.On(kInstallType, [](HeadlessDialogWindow& p) { p.Click(IDCANCEL); });
        int copiesWithTheLock = 0;
        Fs().beforeCopy = [&](const test::RecordedCopy&) { copiesWithTheLock += lockHeldHere() ? 1 : 0; };
        const SetupOptions options = ParseCommandLine(c.args, CommandLineStyle::Gnu);
        MemoryLog file;
        CSetupLog log(&file);
        InstallRun run(options, log, *Sys().fs, *Sys().locks);
        run.files = &answerFiles;
        EXPECT_EQ(c.code, run.Run());
        EXPECT_EQ(0, ui.StepsLeft());
        EXPECT_TRUE(waitedWithTheLock.empty()) << ::testing::PrintToString(waitedWithTheLock);
        EXPECT_EQ(c.messages, Strings(ui.Messages().begin() + static_cast<long>(messagesBefore), ui.Messages().end()));
        EXPECT_EQ(c.reachesFinish, copiesWithTheLock > 0);
        EXPECT_FALSE(lockHeldHere()) << "the lock outlived the run";
        Fs().beforeCopy = nullptr;
        ui.onMessage = nullptr;
    }
}

TEST_F(UnattendedRun, CommandLineGoesBeforeTheAnswerFile) {
    std::ofstream(DriveC() / "a.ini", std::ios::binary) << "[setup]\r\nInPlace=1\r\nType=custom\r\nStocks=Glasora\r\n";
    EXPECT_EQ(0, Run({"--silent", "--load-answers=C:\\a.ini", "--dir=C:\\Ziel", "--type=complete"}));
    ExpectInstalledIn(DriveC() / "Ziel" / "Dorv", kSampleStocks);
}

TEST_F(UnattendedRun, StopRequestCancelsTheCopyAfterTheFileInHand) {
    onPump = [this](HeadlessDialogWindow* page) {
        if (page && page->TemplateId() == IDD_COPY_PROGRESS && page->Control(IDC_PROGRESS).pos == 1) m_stop = 1;
    };
    // One file at a time, so that "the file in hand" is one file (several in flight are the
    // copy engine's own tests).
    EXPECT_EQ(2, Run({"--silent", "--threads=1"}));
    // The database file, the file after which the stop came, and at most the one in hand then.
    const Strings copied = FilesBelow(DriveC() / "Dorv");
    EXPECT_GE(copied.size(), 2u);
    EXPECT_LE(copied.size(), 3u) << ::testing::PrintToString(copied);
    for (const std::string& file : copied) EXPECT_EQ(ReadFile(Medium() / "Dorv" / file), ReadFile(DriveC() / "Dorv" / file));
    EXPECT_TRUE(RegisteredStocks().empty());
    EXPECT_TRUE(Logged("Kopieren abgebrochen auf Wunsch"));
}

TEST_F(UnattendedRun, CopyFailuresAndRegistryFailuresHaveTheirCodes) {
    struct Case {
        std::set<std::string> failingFiles;
        std::string refusedKey;
        int code;
        std::string logged;
    };
    const Case cases[] = {
        {{"wt60.dat"}, "", 4, "Nicht kopiert: D:\\Dorv\\Glasora\\Sanitaer\\Waschtisch\\wt60.dat"},
        {{"Dorv_cbp.mdw"}, "", 5, "Kopieren abgebrochen: die Datenbankdatei fehlt oder ist nicht lesbar"},
        {{}, "Tonhagen", 6, "Registry: Schlüssel HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Tonhagen nicht angelegt (Fehler 5)"},
        {{"wt60.dat"}, "Glasora", 6, "Nicht kopiert: D:\\Dorv\\Glasora\\Sanitaer\\Waschtisch\\wt60.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        FailingCopies files(*Sys().fs, c.failingFiles);
        RefusingRegistry registry(*Sys().registry, c.refusedKey.empty() ? "-" : c.refusedKey);
        Platform platform = Sys();
        platform.fs = &files;
        platform.registry = &registry;
        const ScopedPlatform inForce(platform);
        EXPECT_EQ(c.code, Run({"--silent", "--dir=C:\\Fall" + std::to_string(&c - cases)}));
        EXPECT_TRUE(Logged(c.logged)) << ::testing::PrintToString(Log());
    }
}

// A medium file that changes while a new edition copies it (a share whose file is being
// replaced) counts as not copied: the installed file stays as it was and the run ends with 4;
// the next run copies it.
TEST_F(UnattendedRun, AMediumFileCutShortWhileItIsCopiedLeavesTheInstalledFileAndEndsWithFour) {
    const fs::path medium = Medium() / "Dorv" / "Glasora" / "Sanitaer" / "Waschtisch" / "wt60.dat";
    const fs::path installed = DriveC() / "Planung" / "Dorv" / "Glasora" / "Sanitaer" / "Waschtisch" / "wt60.dat";
    ASSERT_EQ(0, Run({"--silent", "--dir=C:\\Planung"}));
    const std::string old = ReadFile(installed);
    {
        std::ofstream edition(medium, std::ios::binary | std::ios::trunc);
        edition << std::string(1 << 20, 'n');
    }
    test::ChangeOnFirstRead(medium.string(), [&] { fs::resize_file(medium, 1 << 18); });
    EXPECT_EQ(4, Run({"--silent", "--dir=C:\\Planung"}));
    EXPECT_FALSE(test::ChangePending());
    EXPECT_TRUE(Logged("Nicht kopiert: D:\\Dorv\\Glasora\\Sanitaer\\Waschtisch\\wt60.dat"))
        << ::testing::PrintToString(Log());
    EXPECT_TRUE(ReadFile(installed) == old) << fs::file_size(installed) << " bytes installed";
    EXPECT_EQ(0, Run({"--silent", "--dir=C:\\Planung"}));
    ExpectInstalledIn(DriveC() / "Planung" / "Dorv", kSampleStocks);
}

TEST_F(UnattendedRun, BadInputStopsBeforeAnythingIsDone) {
    std::ofstream(DriveC() / "ohne.ini", std::ios::binary) << "[Andere]\r\nDir=C:\\x\r\n";
    std::ofstream(DriveC() / "falsch.ini", std::ios::binary) << "[Setup]\r\nType=alles\r\n";
    const std::string longest = "C:\\" + std::string(252, 'x');  // 255 characters: fits, but not with "\\Dorv"
    struct Case {
        Strings args;
        std::string logged;
    };
    const Case cases[] = {
        {{"--silent", "--frobnicate"}, "Fehler: Unbekannter Schalter: --frobnicate"},
        {{"--silent", "--dir"}, "Fehler: Dem Schalter --dir fehlt sein Wert."},
        {{"--silent", "--stocks=Nirgendwo"}, "Meldung: Der Datenbestand \"Nirgendwo\" steht nicht in der Setup.ini."},
        {{"--silent", "--stocks=Glasora,Muster"},
         "Meldung: Der Datenbestand \"Muster\" wird nicht angeboten (Bestandsnummer 0)."},
        {{"--silent", "--type=alles"}, "Fehler: --type erwartet complete oder custom, nicht \"alles\"."},
        {{"--silent", "--dir=C:\\x", "--in-place"}, "Fehler: --dir und --in-place schließen sich aus."},
        {{"--silent", "--load-answers=C:\\fehlt.ini"}, "Fehler: Die Antwortdatei \"C:\\fehlt.ini\" ist nicht vorhanden."},
        {{"--silent", "--load-answers=C:\\ohne.ini"},
         "Fehler: Die Antwortdatei \"C:\\ohne.ini\" hat keinen Abschnitt [Setup]."},
        {{"--silent", "--load-answers=C:\\falsch.ini"},
         "Fehler: Die Antwortdatei \"C:\\falsch.ini\": Type= erwartet complete oder custom, nicht \"alles\"."},
        {{"--silent", "--dir=" + longest + "x"}, "Meldung: " + OneLine(kPathTooLongMessage)},
        {{"--silent", "--dir=" + longest}, "Meldung: " + OneLine(kTargetTooLongMessage)},
        {{"--silent", "--dir=Planung"},
         "Meldung: Der Zielpfad \"Planung\" ist kein vollständiger Pfad. / Bitte geben Sie ihn mit Laufwerk an, etwa "
         "C:\\Planung."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(1, Run(c.args));
        EXPECT_TRUE(Logged(c.logged)) << ::testing::PrintToString(Log());
        EXPECT_EQ("Ende mit Exitcode 1: konnte nicht beginnen", Log().back());
        EXPECT_TRUE(RegisteredStocks().empty());
        Strings left = FilesBelow(DriveC());
        std::erase_if(left, [](const std::string& f) { return f.ends_with(".ini"); });
        EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
    }
    fs::remove_all(Medium() / "Setup.ini");
    EXPECT_EQ(1, Run({"--silent"}));
    EXPECT_TRUE(Logged("Meldung: Fehler beim Einlesen der Setup.INI"));
}

TEST_F(UnattendedRun, NothingToInstallIsCode2) {
    EXPECT_EQ(2, Run({"--silent", "--type=custom"}));
    ExpectNothingDone();
    EXPECT_TRUE(Logged("Nichts zu kopieren"));
}

}  // namespace
}  // namespace setup::testing

namespace setup::testing {
namespace {

TEST_F(UnattendedRun, ABadAnswerFileIsShownToAPersonAndNoPageOpens) {
    const SetupOptions options = ParseCommandLine({"--load-answers=C:\\fehlt.ini"}, CommandLineStyle::Gnu);
    MemoryLog file;
    CSetupLog log(&file);
    InstallRun run(options, log, *Sys().fs, *Sys().locks);
    run.files = &answerFiles;
    EXPECT_EQ(1, run.Run());
    EXPECT_TRUE(run.Refused());
    EXPECT_EQ(Strings{"Die Antwortdatei \"C:\\fehlt.ini\" ist nicht vorhanden."}, ui.Messages());
    EXPECT_TRUE(ui.PagesShown().empty());
}

}  // namespace
}  // namespace setup::testing

namespace setup::testing {
namespace {

// Targets that would fill the medium's own data, and drives or shares that are not there,
// are refused before anything is done: code 1, not a full disk (3).
TEST_F(UnattendedRun, TargetsThatCannotBeUsedAreRefusedWithTheirReason) {
    std::string viaZ = "Z:" + (Medium() / "Dorv" / "Glasora").string();
    std::replace(viaZ.begin(), viaZ.end(), '/', '\\');
    const std::string inMedium =
        "Meldung: Der gewählte Pfad liegt im Ordner Dorv des Mediums oder enthält ihn. / Bitte wählen Sie einen "
        "anderen Pfad.";
    struct Case {
        std::string dir;
        std::string logged;
    };
    const Case cases[] = {
        {"D:\\", inMedium},
        {"D:\\Dorv\\Glasora", inMedium},
        {"d:\\DORV\\Neu", inMedium},
        {viaZ, inMedium},
        {"Q:\\Planung", "Meldung: Das Laufwerk \"Q:\\\" des Zielpfads \"Q:\\Planung\" ist nicht erreichbar."},
        {"\\\\server\\planung\\Ziel",
         "Meldung: Das Laufwerk \"\\\\server\\planung\\\" des Zielpfads \"\\\\server\\planung\\Ziel\" ist nicht "
         "erreichbar."},
    };
    const Strings mediumBefore = FilesBelow(Medium());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        EXPECT_EQ(1, Run({"--silent", "--dir=" + c.dir}));
        EXPECT_TRUE(Logged(c.logged)) << ::testing::PrintToString(Log());
        ExpectNothingDone();
        EXPECT_EQ(mediumBefore, FilesBelow(Medium()));
    }
}

// A target the copy cannot fill is refused with exit code 1 before anything is copied, its
// message naming the target and the rule: a file where a folder belongs (Dorv, or a folder
// above it), or a path too long for the database file or for every file of a selected stock.
// A single file too long fails alone, as any file that cannot be copied.
TEST_F(UnattendedRun, TargetsTheCopyCannotFillAreRefusedBeforeTheCopy) {
    // A DOS path of length characters below C:\.
    const auto longDir = [](size_t length) {
        return "C:\\" + std::string(100, 'a') + "\\" + std::string(100, 'b') + "\\" + std::string(length - 205, 'c');
    };
    const auto host = [this](const std::string& dos) {
        std::string relative = dos.substr(3);
        std::replace(relative.begin(), relative.end(), '\\', '/');
        return DriveC() / relative;
    };
    struct Case {
        std::string dir;
        Strings stocks;  // empty: complete
        std::string file;  // DOS path of a file put there first
        int code;
        std::vector<std::string> logged;  // parts of the log
    };
    const Case cases[] = {
        {"C:\\Planung", {}, "C:\\Planung\\Dorv", 1,
         {"Meldung: Der Zielpfad \"C:\\Planung\\Dorv\" lässt sich nicht verwenden: \"C:\\Planung\\Dorv\" ist eine Datei, "
          "kein Ordner.",
          "Ziel nicht verwendbar: C:\\Planung\\Dorv"}},
        {"C:\\Planung\\Neu", {}, "C:\\Planung", 1, {"\"C:\\Planung\" ist eine Datei, kein Ordner."}},
        {longDir(245), {}, "", 1,
         {"Meldung: Der Zielpfad \"" + longDir(245) + "\\Dorv\" ist zu lang für die Datenbankdatei: \"" + longDir(245) +
              "\\Dorv\\Dorv_cbp.mdw\" hätte 263 Zeichen, ein Pfad darf höchstens 258 Zeichen haben.",
          "Ziel nicht verwendbar: " + longDir(245) + "\\Dorv"}},
        {longDir(238), {}, "", 1,
         {"ist zu lang für den Datenbestand Norholz, schon seine kürzeste Datei: \"" + longDir(238) +
          "\\Dorv\\Norholz\\norholz.cfg\" hätte 263 Zeichen"}},
        {longDir(228), {}, "", 1, {"ist zu lang für den Datenbestand Glasora, schon seine kürzeste Datei"}},
        // There Tonhagen's shorter files fit: its longer ones fail one by one.
        {longDir(228), {"Tonhagen"}, "", 4, {"Nicht kopiert: D:\\Dorv\\Tonhagen\\", "Ende mit Exitcode 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        fs::remove_all(DriveC());
        fs::create_directories(DriveC());
        if (!c.file.empty()) {
            fs::create_directories(host(c.file).parent_path());
            std::ofstream(host(c.file)) << "Notiz";
        }
        Strings args{"--silent", "--dir=" + c.dir};
        std::string list;
        for (const std::string& stock : c.stocks) list += (list.empty() ? "" : ",") + stock;
        if (!list.empty()) args.push_back("--stocks=" + list);
        EXPECT_EQ(c.code, Run(args));
        std::string log;
        for (const std::string& line : Log()) log += line + "\n";
        for (const std::string& part : c.logged) EXPECT_NE(std::string::npos, log.find(part)) << part << "\n" << log;
        if (c.code != 1) {
            EXPECT_EQ(c.stocks, RegisteredStocks());
            continue;
        }
        EXPECT_TRUE(RegisteredStocks().empty());
        Strings expected;
        if (!c.file.empty()) expected.push_back(host(c.file).lexically_relative(DriveC()).generic_string());
        EXPECT_EQ(expected, FilesBelow(DriveC())) << "something was copied";
        if (!c.file.empty()) {
            std::ifstream in(host(c.file));
            EXPECT_EQ("Notiz", std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
}

// A complete installation names every stock of the catalogue it leaves out, and why.
TEST_F(UnattendedRun, ACompleteInstallationNamesTheStocksItLeavesOut) {
    fs::remove_all(Medium() / "Dorv" / "Tonhagen");
    fs::remove_all(Medium() / "Dorv" / "Brausfeld");
    fs::create_directory_symlink("Brausfeld", Medium() / "Dorv" / "Brausfeld");  // a link loop
    // A folder that is there but cannot be searched is a fault of the medium: not copied.
    EXPECT_EQ(4, Run({"--silent", "--dir=C:\\Planung"}));
    EXPECT_TRUE(Logged("Nicht kopiert: D:\\Dorv\\Brausfeld")) << ::testing::PrintToString(Log());
    ExpectInstalledIn(DriveC() / "Planung" / "Dorv", {"Norholz", "Glasora"});
    const Strings log = Log();
    std::vector<std::string> leftOut;
    for (const std::string& line : log)
        if (line.starts_with("Vollständige Installation ohne Bestand ")) leftOut.push_back(line);
    EXPECT_EQ((Strings{"Vollständige Installation ohne Bestand Tonhagen: sein Ordner D:\\Dorv\\Tonhagen fehlt auf dem "
                       "Medium",
                       "Vollständige Installation ohne Bestand Brausfeld: sein Ordner D:\\Dorv\\Brausfeld lässt sich auf "
                       "dem Medium nicht durchsuchen",
                       "Vollständige Installation ohne Bestand Muster: nicht angeboten (Bestandsnummer 0)"}),
              leftOut);
}

// The answer file replaces only an answer file, and a run whose answers cannot be recorded
// installs nothing and does not end with 0.
TEST_F(UnattendedRun, AnswersAreRecordedOnlyOverAnAnswerFile) {
    const std::string registryLike = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro]\r\n";
    std::ofstream(DriveC() / "registry.ini", std::ios::binary) << registryLike;
    EXPECT_EQ(1, Run({"--silent", "--save-answers=C:\\registry.ini"}));
    EXPECT_TRUE(Logged("Fehler: Die Datei \"C:\\registry.ini\" ist keine Antwortdatei und wird nicht überschrieben."))
        << ::testing::PrintToString(Log());
    EXPECT_EQ(registryLike, ReadFile(DriveC() / "registry.ini"));
    EXPECT_TRUE(RegisteredStocks().empty());
    EXPECT_EQ(Strings{"registry.ini"}, FilesBelow(DriveC()));

    fs::create_directory(DriveC() / "ordner.ini");
    EXPECT_EQ(1, Run({"--silent", "--save-answers=C:\\ordner.ini"}));
    EXPECT_TRUE(Logged("Fehler: Die Antwortdatei \"C:\\ordner.ini\" ist keine Datei, sondern ein Ordner, ein Gerät "
                       "oder eine Pipe."));

    // A folder that is not there: nothing installed, code 1.
    EXPECT_EQ(1, Run({"--silent", "--save-answers=C:\\fehlt\\a.ini"}));
    EXPECT_TRUE(Logged("Meldung: Die Antwortdatei \"C:\\fehlt\\a.ini\" konnte nicht geschrieben werden."));
    EXPECT_FALSE(fs::exists(DriveC() / "Dorv"));
    EXPECT_TRUE(RegisteredStocks().empty());

    // An earlier answer file is replaced.
    std::ofstream(DriveC() / "alt.ini", std::ios::binary) << "[Setup]\r\nInPlace=1\r\n";
    EXPECT_EQ(0, Run({"--silent", "--stocks=Glasora", "--save-answers=C:\\alt.ini"}));
    EXPECT_EQ("[Setup]\r\nDir=C:\\Dorv\r\nInPlace=0\r\nType=custom\r\nStocks=Glasora\r\n", ReadFile(DriveC() / "alt.ini"));
}

TEST_F(UnattendedRun, AnswerFilesThatCannotBeUsedAreNamedWithTheirReason) {
    std::ofstream(DriveC() / "gross.ini", std::ios::binary) << "[Setup]\r\n" << std::string(1024 * 1024, ';');
    fs::create_directory(DriveC() / "ordner.ini");
    struct Case {
        std::string path;
        std::string logged;
    };
    const Case cases[] = {
        {"C:\\gross.ini", "Fehler: Die Antwortdatei \"C:\\gross.ini\" ist größer als 1 MB."},
        {"C:\\ordner.ini",
         "Fehler: Die Antwortdatei \"C:\\ordner.ini\" ist keine Datei, sondern ein Ordner, ein Gerät oder eine Pipe."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(1, Run({"--silent", "--load-answers=" + c.path}));
        EXPECT_TRUE(Logged(c.logged)) << ::testing::PrintToString(Log());
        EXPECT_TRUE(RegisteredStocks().empty());
    }
}

// A log that stops taking lines: the run goes on, the user is told once, and a run that went
// through ends with 1 instead of 0; any other code stays.
TEST_F(UnattendedRun, ALogThatFailsMakesASuccessfulRunEndWithOne) {
    class FailingLog : public ILogFile {
    public:
        explicit FailingLog(size_t good) : m_good(good) {}
        bool AppendLine(const std::string&) override { return m_good > 0 && m_good-- > 0; }

    private:
        size_t m_good;
    };
    struct Case {
        Strings args;
        int code;
    };
    const Case cases[] = {
        {{"--silent", "--stocks=Glasora"}, 1},
        {{"--silent", "--type=custom"}, 2},
    };
    for (const Case& c : cases) {
        for (size_t good : {size_t{0}, size_t{3}}) {
            SCOPED_TRACE(::testing::PrintToString(c.args) + " after " + std::to_string(good));
            fs::remove_all(DriveC() / "Dorv");
            const SetupOptions options = ParseCommandLine(c.args, CommandLineStyle::Gnu);
            headless::UnattendedUi quiet;
            Platform platform = Sys();
            platform.ui = &quiet;
            const ScopedPlatform inForce(platform);
            FailingLog file(good);
            CSetupLog log(&file);
            int warnings = 0;
            log.onFailure = [&warnings] { ++warnings; };
            InstallRun run(options, log, *Sys().fs, *Sys().locks);
            EXPECT_EQ(c.code, run.Run());
            EXPECT_EQ(1, warnings);
        }
    }
    EXPECT_EQ(Strings{"Glasora"}, RegisteredStocks());
}

// A stop asked for while the registry is written (a signal) lets that finish: every stock is
// registered and the run ends as it would have.
TEST_F(UnattendedRun, StopDuringTheRegistryLetsItFinish) {
    onPump = [this](HeadlessDialogWindow* page) {
        if (page && page->TemplateId() == IDD_CONFIGURE_WAIT) m_stop = 1;
    };
    EXPECT_EQ(0, Run({"--silent"}));
    EXPECT_EQ(kSampleStocks, RegisteredStocks());
    EXPECT_EQ("Ende mit Exitcode 0: installiert oder registriert", Log().back());
}

}  // namespace
}  // namespace setup::testing

#include "run/ProgressPrinter.h"

namespace setup::testing {
namespace {

// Names from the medium reach a terminal's progress line without their control
// characters: a file name cannot set the window title or clear the screen.
TEST_F(UnattendedRun, ProgressShowsNamesWithoutControlCharacters) {
    // On the disk in UTF-8; the program reads it in Windows-1252, the last control as 0x9D.
    const std::string hostile = "\x1b]0;Titel\x07\x1b[2J\xC2\x9Dname.dat";
    std::ofstream(Medium() / "Dorv" / "Glasora" / hostile, std::ios::binary) << "Daten";
    for (bool terminal : {true, false}) {
        SCOPED_TRACE(terminal ? "terminal" : "lines");
        fs::remove_all(DriveC() / "Dorv");
        std::string shown;
        headless::ProgressPrinter progress(terminal, [&shown](const std::string& text) { shown += text; });
        const SetupOptions options = ParseCommandLine({"--silent", "--stocks=Glasora"}, CommandLineStyle::Gnu);
        headless::UnattendedUi quiet;
        quiet.onPump = [&progress](HeadlessDialogWindow* page) { progress.Pump(page); };
        Platform platform = Sys();
        platform.ui = &quiet;
        const ScopedPlatform inForce(platform);
        CSetupLog log(nullptr);
        InstallRun run(options, log, *Sys().fs, *Sys().locks);
        run.onStockStarting = [&progress](const CDataset& stock) {
            progress.StockStarting(stock.m_strSection, stock.m_nFileCount);
        };
        EXPECT_EQ(0, run.Run());
        progress.Finish();
        EXPECT_TRUE(fs::exists(DriveC() / "Dorv" / "Glasora" / hostile));
        // The printer's own "erase to the end of the line" aside, nothing but text and line ends.
        std::string text = shown;
        for (size_t at = text.find("\x1b[K"); at != std::string::npos; at = text.find("\x1b[K")) text.erase(at, 3);
        for (char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            EXPECT_TRUE(byte >= 0x20 || c == '\r' || c == '\n') << static_cast<int>(byte);
            EXPECT_NE(0x9D, byte);
        }
        if (terminal) {
            EXPECT_NE(std::string::npos, shown.find("Glasora")) << shown;
        }
    }
}

}  // namespace
}  // namespace setup::testing
