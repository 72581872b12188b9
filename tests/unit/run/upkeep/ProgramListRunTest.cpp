// The stocks in Windows' list of installed programs through the runs: an installation
// writes an entry per stock and the program's copy, whatever goes wrong with them the stock
// is installed; a removal takes the entry with the key (asked first when a user is there),
// and the copy with the last entry; status and verify report a missing or broken entry and
// repair writes it again. A platform without such a list writes none of it.
#include "UpkeepFixture.h"
#include "install/ProgramList.h"
#include "support/FakeProgramList.h"

namespace setup::test {
namespace {

using ::testing::HasSubstr;

const char kEntryAlpha[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvaro DORV Alpha";
const char kEntryBeta[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvaro DORV Beta";
const char kCopy[] = "C:\\Program Files\\Kelvaro\\Setup\\SETUP.EXE";

std::string Text(const RegistryValue* value) {
    if (!value || value->type != kRegSz || value->data.empty()) return "<no string>";
    return std::string(value->data.begin(), value->data.end() - 1);
}

// Collects what an installation says about the list.
struct ListNotes : IRunEvents {
    void ProgramListNote(const std::string& line) override { lines.push_back(line); }
    std::string Text() const {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }
    std::vector<std::string> lines;
};

// A registry whose deleting of one key fails.
struct KeyThatStays : IRegistry {
    KeyThatStays(IRegistry& inner, std::string key) : m_inner(inner), m_key(std::move(key)) {}
    long CreateKey(const std::string& subKey, RegistryKey& key) override { return m_inner.CreateKey(subKey, key); }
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
    long DeleteKey(const std::string& subKey) override {
        return subKey == m_key ? kRegAccessDenied : m_inner.DeleteKey(subKey);
    }

private:
    IRegistry& m_inner;
    std::string m_key;
};

class ProgramListRunTest : public UpkeepTest {
public:
    ProgramListRunTest() {
        files.AddFile("D:\\SETUP.EXE", "program");
        files.AddFile("D:\\Setup32.dll", "library");
        files.AddDirectory("C:\\Program Files");
        Platform platform = Sys();
        platform.programs = &programs;
        m_withList.emplace(platform);
    }

    // Installs both stocks as Install() does, with the events of a run that logs.
    void InstallWithNotes() {
        CSetupData data;
        g_pSetupData = &data;
        data.m_pEvents = &notes;
        data.m_strSourceDir = "D:\\";
        data.SetTargetPath("C:\\Dorv");
        for (const auto& [section, maker, number, count, sizeK] :
             {std::tuple{"Alpha", "AL", 11, 2, 64}, std::tuple{"Beta", "BE", 22, 1, 32}}) {
            auto* dataset = new CDataset;
            dataset->m_strSection = section;
            dataset->m_strShortName = maker;
            dataset->m_nStockNumber = number;
            dataset->m_bSelected = 1;
            dataset->m_nFileCount = count;
            dataset->m_nSize = sizeK;
            data.m_datasets.push_back(dataset);
        }
        Page page;
        EXPECT_EQ(COPY_DONE, CCopyEngine(page, files).CopySelectedDatasets());
        data.DestroyDatasets();
        g_pSetupData = nullptr;
    }

    // A removal with a user who answers the question.
    int RemoveAsked(const std::string& commandLine, bool answer) {
        log.lines.clear();
        SetupOptions options = ParseCommandLine(SplitCommandLine(commandLine), CommandLineStyle::Windows);
        CSetupLog setupLog(&log);
        UpkeepRun run(options, setupLog, files, files, files, files);
        run.confirmRemoval = [&](const std::string& text) {
            question = text;
            return answer;
        };
        const int code = run.Run();
        summary = run.Summary();
        declined = run.Declined();
        return code;
    }

    FakeProgramList programs{files};
    ListNotes notes;
    std::string question, summary;
    bool declined = false;

private:
    std::optional<ScopedPlatform> m_withList;
};

TEST_F(ProgramListRunTest, AnInstallationWritesAnEntryPerStockAndTheProgramsCopy) {
    InstallWithNotes();
    EXPECT_EQ("C:\\Dorv\\Alpha", Text(registry.Value(kEntryAlpha, "InstallLocation")));
    EXPECT_EQ("AL – 3D-Planungsdaten (DORV)", Text(registry.Value(kEntryAlpha, "DisplayName")));
    EXPECT_EQ("\"C:\\Program Files\\Kelvaro\\Setup\\SETUP.EXE\" /REMOVE /STOCKS=Beta",
              Text(registry.Value(kEntryBeta, "UninstallString")));
    const RegistryValue* size = registry.Value(kEntryAlpha, "EstimatedSize");
    ASSERT_TRUE(size);
    EXPECT_EQ(64, size->data[0]);
    EXPECT_TRUE(files.IsFile(kCopy));
    EXPECT_THAT(notes.Text(), HasSubstr("Eintrag \"Kelvaro DORV Beta\" in der Liste der installierten Programme geschrieben"));
}

TEST_F(UpkeepTest, APlatformWithoutTheListWritesNoEntryAndNoCopy) {
    files.AddFile("D:\\SETUP.EXE", "program");
    Install();
    std::vector<std::string> names;
    EXPECT_EQ(kRegNotFound, registry.ListSubKeys("SOFTWARE\\Microsoft", names));
    EXPECT_FALSE(files.Find("C:\\Program Files"));
    EXPECT_FALSE(ProgramListProblem("Alpha"));
    EXPECT_EQ(0, Run("/STATUS /VERYSILENT"));
    EXPECT_THAT(table.at(1), ::testing::Not(HasSubstr("Eintrag")));
}

struct BadInput {
    const char* name;
    std::function<void(ProgramListRunTest&)> arrange;
    const char* logged;
};

class ProgramListBadInput : public ProgramListRunTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(ProgramListBadInput, TheStocksAreInstalledAndTheLogSaysWhatWasNotWritten) {
    GetParam().arrange(*this);
    InstallWithNotes();
    EXPECT_TRUE(registry.HasKey(kKeyAlpha));
    EXPECT_TRUE(registry.HasKey(kKeyBeta));
    EXPECT_TRUE(files.IsFile("C:\\Dorv\\Alpha\\a1.dat"));
    EXPECT_THAT(notes.Text(), HasSubstr(GetParam().logged));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramListBadInput,
    ::testing::Values(
        BadInput{"EntryOfAnotherProgram",
                 [](ProgramListRunTest& t) { t.PutString(kEntryAlpha, "DisplayName", "Fremdes Programm"); },
                 "Eintrag \"Kelvaro DORV Alpha\" nicht geschrieben: unter diesem Namen steht der Eintrag eines anderen "
                 "Programms; er bleibt unverändert"},
        BadInput{"CopyFolderCannotBeMade", [](ProgramListRunTest& t) { t.programs.failMake = true; },
                 "Eintrag \"Kelvaro DORV Alpha\" in der Liste der installierten Programme nicht geschrieben: keine "
                 "Programmkopie, die ihn entfernen könnte"},
        BadInput{"CopyCannotBeWritten",
                 [](ProgramListRunTest& t) { t.files.Fail(FakeFileSystem::Call::kCopy, "D:\\SETUP.EXE"); },
                 "Programmkopie nicht geschrieben: C:\\Program Files\\Kelvaro\\Setup\\SETUP.EXE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramListRunTest, AnEntryOfAnotherProgramStaysUnchanged) {
    PutString(kEntryAlpha, "DisplayName", "Fremdes Programm");
    InstallWithNotes();
    EXPECT_EQ("Fremdes Programm", Text(registry.Value(kEntryAlpha, "DisplayName")));
    EXPECT_EQ(1u, registry.ValueCount(kEntryAlpha));
    EXPECT_EQ(0, Run("/REMOVE /STOCKS=Alpha,Beta /VERYSILENT"));
    EXPECT_EQ("Fremdes Programm", Text(registry.Value(kEntryAlpha, "DisplayName")));
    EXPECT_FALSE(files.Find(kCopy)) << "another program's entry kept the copy\n" << LogText();
}

TEST_F(ProgramListRunTest, AnEntryOfOursStartingAProgramThatIsGoneIsWrittenAnew) {
    // Left by an earlier installation whose copy someone deleted: the next installation
    // makes the copy again and points the entry at it.
    PutString(kEntryAlpha, "DorvBestand", "Alpha");
    PutString(kEntryAlpha, "UninstallString", "\"C:\\Weg\\SETUP.EXE\" /REMOVE /STOCKS=Alpha");
    EXPECT_THAT(*ProgramListProblem("Alpha"), HasSubstr("startet ein Programm, das fehlt: C:\\Weg\\SETUP.EXE"));
    InstallWithNotes();
    EXPECT_EQ("\"C:\\Program Files\\Kelvaro\\Setup\\SETUP.EXE\" /REMOVE /STOCKS=Alpha",
              Text(registry.Value(kEntryAlpha, "UninstallString")));
    EXPECT_FALSE(ProgramListProblem("Alpha"));
}

TEST_F(ProgramListRunTest, RemovingTakesTheEntryAndTheCopyGoesWithTheLast) {
    InstallWithNotes();
    EXPECT_EQ(0, Run("/REMOVE /STOCKS=Alpha /VERYSILENT"));
    EXPECT_FALSE(registry.HasKey(kEntryAlpha));
    EXPECT_TRUE(registry.HasKey(kEntryBeta));
    EXPECT_TRUE(files.IsFile(kCopy));
    EXPECT_TRUE(Logged("Eintrag \"Kelvaro DORV Alpha\" aus der Liste der installierten Programme entfernt")) << LogText();

    // Without the medium, from the copy, as the list starts it.
    files.Remove("D:\\Setup.ini");
    files.modulePath = kCopy;
    programs.inUse.insert(kCopy);
    EXPECT_EQ(0, Run("/REMOVE /STOCKS=Beta /VERYSILENT"));
    EXPECT_FALSE(registry.HasKey(kEntryBeta));
    EXPECT_FALSE(files.Find("C:\\Dorv\\Beta"));
    EXPECT_FALSE(files.Find(kCopy));
    EXPECT_FALSE(files.Find("C:\\Program Files\\Kelvaro\\Setup\\Setup32.dll"));
    EXPECT_EQ(3u, programs.atRestart.size());
    programs.Restart();
    EXPECT_FALSE(files.Find("C:\\Program Files\\Kelvaro"));
}

TEST_F(ProgramListRunTest, FilesThatStayLoseTheirEntryAndTheMessageNamesTheirFolder) {
    InstallWithNotes();
    files.AddFile("C:\\Dorv\\Alpha\\mine.txt", "m");
    EXPECT_EQ(4, RemoveAsked("/REMOVE /STOCKS=Alpha", true));
    EXPECT_FALSE(registry.HasKey(kEntryAlpha));
    EXPECT_THAT(summary, HasSubstr("Entfernt: AL, aber der Ordner C:\\Dorv\\Alpha bleibt"));
}

TEST_F(ProgramListRunTest, AKeyThatCannotBeDeletedKeepsItsEntry) {
    InstallWithNotes();
    KeyThatStays stays(registry, kKeyAlpha);
    Platform platform = Sys();
    platform.registry = &stays;
    const ScopedPlatform inForce(platform);
    EXPECT_EQ(6, Run("/REMOVE /STOCKS=Alpha /VERYSILENT"));
    EXPECT_TRUE(registry.HasKey(kEntryAlpha));
    EXPECT_TRUE(files.IsFile(kCopy));
}

TEST_F(ProgramListRunTest, AUserIsAskedFirstAndNeinChangesNothing) {
    InstallWithNotes();
    EXPECT_EQ(2, RemoveAsked("/REMOVE /STOCKS=Alpha", false));
    EXPECT_EQ("Soll der Datenbestand „AL“ entfernt werden?", question);
    EXPECT_TRUE(declined);
    EXPECT_TRUE(registry.HasKey(kKeyAlpha));
    EXPECT_TRUE(registry.HasKey(kEntryAlpha));
    EXPECT_TRUE(files.IsFile("C:\\Dorv\\Alpha\\a1.dat"));
    EXPECT_TRUE(Logged("Entfernen abgelehnt: nichts geändert")) << LogText();

    EXPECT_EQ(0, RemoveAsked("/REMOVE /STOCKS=Alpha,Beta", true));
    EXPECT_EQ("Sollen die Datenbestände „AL“ und „BE“ entfernt werden?", question);
    EXPECT_FALSE(declined);
    EXPECT_FALSE(registry.HasKey(kEntryAlpha));
    EXPECT_EQ("Entfernt: AL (C:\\Dorv\\Alpha)\nEntfernt: BE (C:\\Dorv\\Beta)\n", summary);
}

// The question waits without the machine-wide lock: another run may take it meanwhile, and
// the removal takes it only once "Ja" is given. "Nein" never asks for it.
TEST_F(ProgramListRunTest, TheQuestionWaitsWithoutTheLock) {
    InstallWithNotes();
    struct Case {
        bool heldElsewhereWhileAsked;  // another run holds the lock while the question waits
        bool answer;
        int code;
    };
    for (const Case& c : {Case{false, false, 2}, Case{true, false, 2}, Case{true, true, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.heldElsewhereWhileAsked << c.answer);
        log.lines.clear();
        files.lockHeldElsewhere = c.heldElsewhereWhileAsked;
        const int requestsBefore = files.lockRequests;
        SetupOptions options = ParseCommandLine(SplitCommandLine("/REMOVE /STOCKS=Alpha"), CommandLineStyle::Windows);
        CSetupLog setupLog(&log);
        UpkeepRun run(options, setupLog, files, files, files, files);
        bool askedWithoutLock = false;
        run.confirmRemoval = [&](const std::string&) {
            askedWithoutLock = files.lockRequests == requestsBefore && !files.lockHeld;
            files.lockHeldElsewhere = false;  // the other run ends while the question waits
            return c.answer;
        };
        EXPECT_EQ(c.code, run.Run()) << LogText();
        EXPECT_TRUE(askedWithoutLock);
        EXPECT_EQ(requestsBefore + (c.answer ? 1 : 0), files.lockRequests);
        EXPECT_FALSE(files.lockHeld) << "the lock outlived the run";
        EXPECT_EQ(!c.answer, registry.HasKey(kEntryAlpha));
    }
}

// The stock's key deleted by hand: the entry in the list still removes the stock by its
// record, and the entry goes with it.
TEST_F(ProgramListRunTest, AStockWhoseKeyWentByHandIsRemovedFromTheList) {
    InstallWithNotes();
    ASSERT_EQ(0, registry.DeleteKey(kKeyAlpha));
    EXPECT_EQ(0, RemoveAsked("/REMOVE /STOCKS=Alpha", true)) << LogText();
    EXPECT_FALSE(registry.HasKey(kEntryAlpha));
    EXPECT_FALSE(files.Find("C:\\Dorv\\Alpha"));
    EXPECT_FALSE(files.Find(kListAlpha));
    EXPECT_TRUE(files.IsFile("C:\\Dorv\\Beta\\b1.dat"));
}

// The program's copy torn by a killed run, without a record: a repair cannot write the
// entry and does not end with 0. A copy without a record that is byte for byte the
// program's own is taken over, and then all is mended.
TEST_F(ProgramListRunTest, RepairEndsWithZeroOnlyWhenTheCopyAndTheEntryAreRight) {
    InstallWithNotes();
    const char kProgramRecord[] = "C:\\ProgramData\\Kelvaro\\Programmkopie\\Setup.txt";
    ASSERT_EQ(0, registry.DeleteKey(kEntryAlpha));
    ASSERT_EQ(0, registry.DeleteKey(kEntryBeta));
    files.Remove(kProgramRecord);
    files.AddFile(kCopy, "prog");  // torn
    EXPECT_EQ(4, Run("/REPAIR /VERYSILENT")) << LogText();
    EXPECT_TRUE(Logged("stammt nicht von Setup oder wurde geändert")) << LogText();
    EXPECT_TRUE(Logged("Bestand Alpha: kein Eintrag in der Liste der installierten Programme")) << LogText();
    EXPECT_EQ(7, Run("/VERIFY /VERYSILENT"));

    files.AddFile(kCopy, "program");  // whole, as the program's own, still without a record
    EXPECT_EQ(0, Run("/REPAIR /VERYSILENT")) << LogText();
    EXPECT_TRUE(registry.HasKey(kEntryAlpha));
    EXPECT_TRUE(registry.HasKey(kEntryBeta));
    EXPECT_TRUE(files.IsFile(kProgramRecord));
    EXPECT_EQ(0, Run("/VERIFY /VERYSILENT")) << LogText();
    // Now recorded, it goes with the last entry.
    EXPECT_EQ(0, Run("/REMOVE /STOCKS=Alpha,Beta /VERYSILENT"));
    EXPECT_FALSE(files.Find(kCopy));
}

TEST_F(ProgramListRunTest, StatusAndVerifyReportAMissingOrBrokenEntryAndRepairWritesItAgain) {
    InstallWithNotes();
    ASSERT_TRUE(registry.DeleteKey(kEntryAlpha) == 0);
    files.Remove(kCopy);
    EXPECT_EQ(0, Run("/STATUS /VERYSILENT"));
    ASSERT_EQ(3u, table.size());
    EXPECT_THAT(table[1], HasSubstr("Ordner vorhanden; kein Eintrag in der Liste der installierten Programme"));
    EXPECT_THAT(table[2], HasSubstr("startet ein Programm, das fehlt: " + std::string(kCopy)));

    EXPECT_EQ(7, Run("/VERIFY /VERYSILENT"));
    EXPECT_TRUE(Logged("Bestand Alpha: kein Eintrag in der Liste der installierten Programme")) << LogText();

    EXPECT_EQ(0, Run("/REPAIR /VERYSILENT"));
    EXPECT_TRUE(registry.HasKey(kEntryAlpha));
    EXPECT_EQ("C:\\Dorv\\Alpha", Text(registry.Value(kEntryAlpha, "InstallLocation")));
    EXPECT_TRUE(files.IsFile(kCopy));
    EXPECT_EQ(0, Run("/VERIFY /VERYSILENT")) << LogText();
}

}  // namespace
}  // namespace setup::test
