// An installation stopped dead at any moment (as SIGKILL stops it): what its journal lets the
// next runs do. The kill is played by the file system refusing every call after a given
// copy, so that nothing changes any more from that moment on, and no key is written.
#include <optional>

#include "UpkeepFixture.h"

namespace setup::test {
namespace {

using ::testing::HasSubstr;

const char kJournalAlpha[] = "C:\\ProgramData\\Kelvaro\\Dateilisten\\Alpha.journal";

class KilledInstallation : public UpkeepTest {
public:
    KilledInstallation() {
        for (const char* name : {"a2.dat", "a3.dat", "Sub\\s2.dat", "Sub\\Tief\\t1.dat"})
            files.AddFile(std::string("D:\\Dorv\\Alpha\\") + name, std::string("alpha ") + name);
        files.AddFile("D:\\Dorv\\Beta\\b2.dat", "beta two");
    }

    // The stocks' files on the medium, below D:\Dorv.
    std::vector<std::string> MediumFiles() const {
        return {"Alpha\\a1.dat",     "Alpha\\Sub\\s1.dat", "Alpha\\a2.dat", "Alpha\\a3.dat", "Alpha\\Sub\\s2.dat",
                "Alpha\\Sub\\Tief\\t1.dat", "Beta\\b1.dat", "Beta\\b2.dat"};
    }

    // Installs both stocks as the copy page does, with files in flight one at a time;
    // killAfter: the copies that still happen (the database file's included) before the
    // run stops dead. The keys a killed run never wrote are taken away again.
    void InstallKilledAfter(int killAfter) {
        int copies = 0;
        bool dead = false;
        files.failIf = [&](FakeFileSystem::Call call, const std::string&) {
            if (dead) return true;
            if (call == FakeFileSystem::Call::kCopy && ++copies > killAfter) dead = true;
            return dead;
        };
        const bool keysBefore = registry.HasKey(kKeyAlpha);
        CSetupData data;
        g_pSetupData = &data;
        data.m_strSourceDir = "D:\\";
        data.SetTargetPath("C:\\Dorv");
        data.m_nCopyThreads = 1;
        for (const auto& [section, maker, number] : {std::tuple{"Alpha", "AL", 11}, std::tuple{"Beta", "BE", 22}}) {
            auto* dataset = new CDataset;
            dataset->m_strSection = section;
            dataset->m_strShortName = maker;
            dataset->m_nStockNumber = number;
            dataset->m_bSelected = 1;
            dataset->m_nFileCount = section == std::string("Alpha") ? 6 : 2;
            data.m_datasets.push_back(dataset);
        }
        Page page;
        CCopyEngine(page, files).CopySelectedDatasets();
        data.DestroyDatasets();
        g_pSetupData = nullptr;
        files.failIf = nullptr;
        if (!keysBefore) {
            registry.DeleteKey(kKeyAlpha);
            registry.DeleteKey(kKeyBeta);
        }
    }

    // The stock files the calls since index copied.
    int StockCopiesSince(size_t index) const {
        int count = 0;
        for (size_t i = index; i < files.log.size(); ++i)
            count += files.log[i].starts_with("copy D:\\Dorv\\") && !files.log[i].ends_with("Dorv_cbp.mdw");
        return count;
    }

    std::string TableText() const {
        std::string text;
        for (const std::string& row : table) text += row + "\n";
        return text;
    }

    void ExpectEqualToTheMedium() {
        for (const std::string& file : MediumFiles()) {
            const FakeFileSystem::Node* installed = files.Find("C:\\Dorv\\" + file);
            ASSERT_TRUE(installed) << file;
            EXPECT_EQ(files.Find("D:\\Dorv\\" + file)->data, installed->data) << file;
        }
    }

    // A new edition on the medium: every file of Alpha changed.
    void NewEdition() {
        for (const std::string& file : MediumFiles())
            if (file.starts_with("Alpha")) files.AddFile("D:\\Dorv\\" + file, "new edition of " + file);
    }
};

// Every moment of a first installation and of a new edition: the kill leaves every file the
// run may have put there named, so a removal takes all of them, the status tells, and a
// rerun copies only what is missing or differs.
TEST_F(KilledInstallation, AtAnyCopyARemovalTakesEverythingAndARerunResumes) {
    for (const bool newEdition : {false, true}) {
        // The copies of the whole run: the database file first, then every stock file (of a
        // new edition only Alpha's, which all changed).
        const int total = 1 + (newEdition ? 6 : static_cast<int>(MediumFiles().size()));
        for (int killAfter = 1; killAfter < total; ++killAfter) {
            for (const bool remove : {true, false}) {
                SCOPED_TRACE(std::string(newEdition ? "new edition" : "first installation") + ", killed after copy " +
                             std::to_string(killAfter) + (remove ? ", then removed" : ", then installed again"));
                files.Remove("C:\\Dorv");
                files.Remove("C:\\ProgramData");
                registry.DeleteKey(kKeyAlpha);
                registry.DeleteKey(kKeyBeta);
                files.AddFile("D:\\Dorv\\Alpha\\a1.dat", "alpha one");  // the first edition again
                for (const std::string& file : MediumFiles())
                    if (file.starts_with("Alpha") && file != "Alpha\\a1.dat" && file != "Alpha\\Sub\\s1.dat")
                        files.AddFile("D:\\Dorv\\" + file, "alpha " + file.substr(6));
                files.AddFile("D:\\Dorv\\Alpha\\Sub\\s1.dat", "sub one");
                if (newEdition) {
                    Install();
                    NewEdition();
                }
                InstallKilledAfter(killAfter);

                EXPECT_EQ(0, Run("/STATUS /VERYSILENT"));
                EXPECT_THAT(TableText(), HasSubstr("Installation nicht abgeschlossen"));

                if (remove) {
                    EXPECT_EQ(0, Run("/REMOVE /STOCKS=Alpha,Beta /VERYSILENT")) << LogText();
                    EXPECT_FALSE(files.Find("C:\\Dorv\\Alpha")) << LogText();
                    EXPECT_FALSE(files.Find("C:\\Dorv\\Beta")) << LogText();
                    EXPECT_FALSE(files.Find("C:\\Dorv\\Dorv_cbp.mdw")) << LogText();
                    EXPECT_FALSE(files.Find(kJournalAlpha));
                    EXPECT_FALSE(files.Find(kListAlpha));
                    continue;
                }
                const size_t before = files.log.size();
                Install();
                // Every stock file the killed run put in place is left; the rest is copied.
                EXPECT_EQ(total - killAfter, StockCopiesSince(before));
                ExpectEqualToTheMedium();
                EXPECT_FALSE(files.Find(kJournalAlpha)) << "folded into the record";
                EXPECT_EQ(0, Run("/STATUS /VERYSILENT"));
                EXPECT_THAT(TableText(), ::testing::Not(HasSubstr("nicht abgeschlossen")));
                EXPECT_EQ(0, Run("/REMOVE /STOCKS=Alpha,Beta /VERYSILENT")) << LogText();
                EXPECT_FALSE(files.Find("C:\\Dorv\\Alpha"));
            }
        }
    }
}

// What a user changed after the kill stays, named; everything else the run put there goes.
TEST_F(KilledInstallation, AFileAUserChangedStaysAndIsNamed) {
    Install();
    NewEdition();
    InstallKilledAfter(4);  // the database file and three of Alpha's files
    files.Touch("C:\\Dorv\\Alpha\\a2.dat", 77);  // one the killed run put there
    files.Touch("C:\\Dorv\\Alpha\\a3.dat", 78);  // one it had not reached
    EXPECT_EQ(4, Run("/REMOVE /STOCKS=Alpha,Beta /VERYSILENT"));
    EXPECT_TRUE(Logged("Bleibt: a2.dat")) << LogText();
    EXPECT_TRUE(Logged("Bleibt: a3.dat")) << LogText();
    for (const char* gone : {"a1.dat", "Sub\\s1.dat", "Sub\\s2.dat", "Sub\\Tief\\t1.dat"})
        EXPECT_FALSE(files.Find(std::string("C:\\Dorv\\Alpha\\") + gone)) << gone;
    EXPECT_FALSE(files.Find("C:\\Dorv\\Beta"));
}

// The registration of a stock is its key and its record: a record that cannot be written is
// named, the stock is not registered, and its journal still names what the copy put there.
TEST_F(KilledInstallation, ARecordThatCannotBeWrittenLeavesTheJournalAndNoKey) {
    struct MessageKeeper : headless::UnattendedUi {
        using headless::UnattendedUi::UnattendedUi;
        void ShowMessage(const std::string& text) override { messages.push_back(text); }
        std::vector<std::string> messages;
    } keeper{&stop};
    Platform platform = MakePlatform();
    platform.ui = &keeper;
    std::optional<ScopedPlatform> keeping(std::in_place, platform);
    files.AddDirectory(kListAlpha);  // nothing can be renamed over a folder
    Install();
    keeping.reset();
    EXPECT_THAT(keeper.messages, ::testing::Contains(HasSubstr("Grund: Die Dateiliste \"" + std::string(kListAlpha) +
                                                             "\" kann nicht geschrieben werden.")));
    EXPECT_FALSE(registry.HasKey(kKeyAlpha));
    EXPECT_TRUE(registry.HasKey(kKeyBeta));
    EXPECT_TRUE(files.IsFile(kJournalAlpha));
    files.Remove(kListAlpha);
    EXPECT_EQ(0, Run("/STATUS /VERYSILENT"));
    EXPECT_THAT(TableText(), HasSubstr("Alpha\t\t\tC:\\Dorv\\Alpha\tInstallation nicht abgeschlossen"));
    EXPECT_EQ(0, Run("/REMOVE /STOCKS=Alpha /VERYSILENT")) << LogText();
    EXPECT_FALSE(files.Find("C:\\Dorv\\Alpha"));
    EXPECT_TRUE(files.Find("C:\\Dorv\\Beta\\b1.dat"));
}

// A repair after the kill mends what the new edition left half done, names each file in
// the journal before it copies it, and folds the journal into the record.
TEST_F(KilledInstallation, ARepairNamesItsCopiesFirstAndFinishesTheRecord) {
    Install();
    NewEdition();
    InstallKilledAfter(3);
    const size_t before = files.log.size();
    EXPECT_EQ(0, Run("/REPAIR /VERYSILENT")) << LogText();
    size_t firstCopy = 0, firstAppend = 0;
    for (size_t i = files.log.size(); i-- > before;) {
        if (files.log[i].starts_with("copy D:\\Dorv\\Alpha\\")) firstCopy = i;
        if (files.log[i] == std::string("append ") + kJournalAlpha) firstAppend = i;
    }
    EXPECT_GT(firstCopy, 0u) << "nothing repaired";
    EXPECT_GT(firstAppend, 0u);
    EXPECT_LT(firstAppend, firstCopy) << "copied before the journal named it";
    ExpectEqualToTheMedium();
    EXPECT_FALSE(files.Find(kJournalAlpha));
    EXPECT_EQ(0, Run("/STATUS /VERYSILENT"));
    EXPECT_THAT(TableText(), ::testing::Not(HasSubstr("nicht abgeschlossen")));
    EXPECT_EQ(0, Run("/REMOVE /STOCKS=Alpha,Beta /VERYSILENT")) << LogText();
    EXPECT_FALSE(files.Find("C:\\Dorv\\Alpha"));
}

// A journal that cannot be written stops the copy before anything more is put in place:
// not the database file when its line cannot be written, no file of the stock when theirs
// cannot.
TEST_F(KilledInstallation, AJournalThatCannotBeWrittenStopsTheCopy) {
    for (const int failingAppend : {1, 2}) {
        SCOPED_TRACE(failingAppend);
        files.Remove("C:\\Dorv");
        files.Remove("C:\\ProgramData");
        int appends = 0;
        files.failIf = [&](FakeFileSystem::Call call, const std::string&) {
            return call == FakeFileSystem::Call::kAppend && ++appends == failingAppend;
        };
        CSetupData data;
        g_pSetupData = &data;
        data.m_strSourceDir = "D:\\";
        data.SetTargetPath("C:\\Dorv");
        auto* dataset = new CDataset;
        dataset->m_strSection = "Alpha";
        dataset->m_strShortName = "AL";
        dataset->m_nStockNumber = 11;
        dataset->m_bSelected = 1;
        dataset->m_nFileCount = 6;
        data.m_datasets.push_back(dataset);
        Page page;
        const size_t before = files.log.size();
        EXPECT_EQ(COPY_ABORTED, CCopyEngine(page, files).CopySelectedDatasets());
        data.DestroyDatasets();
        g_pSetupData = nullptr;
        files.failIf = nullptr;
        // The database file's line goes in with the first append, Alpha's files with the
        // second: failing the first, nothing is copied; the second, the database file alone.
        EXPECT_EQ(failingAppend == 1 ? 0 : 1, [&] {
            int copies = 0;
            for (size_t i = before; i < files.log.size(); ++i) copies += files.log[i].starts_with("copy ");
            return copies;
        }()) << ::testing::PrintToString(files.log);
        EXPECT_FALSE(registry.HasKey(kKeyAlpha));
    }
}

// A journal whose last append was cut short by the kill still counts up to its last whole
// line; one cut short before it named its stock counts as none; a broken line anywhere else
// makes nothing be deleted on its word.
TEST_F(KilledInstallation, JournalLinesAreTrustedOnlyWhole) {
    Install();
    const std::string start = "DORV-Dateiliste-Nachtrag 1\r\nBestand=Alpha\r\nOrdner=C:\\Dorv\\Alpha\r\n";
    files.AddFile("C:\\Dorv\\Alpha\\neu.dat", "new");
    const std::string line = "Datei=3\t" + std::to_string(files.Find("C:\\Dorv\\Alpha\\neu.dat")->modified) + "\tneu.dat\r\n";
    struct Case {
        std::string journal;
        RecordRead read;
        bool pending;
    };
    const Case cases[] = {
        {start + line, RecordRead::kRead, true},
        {start + line + "Datei=12\t3", RecordRead::kRead, true},
        {start.substr(0, 30), RecordRead::kRead, false},
        {start + "Datei=x\r\n" + line, RecordRead::kUnusable, false},
        {start + "Datei=3\t1\t..\\..\\Windows\\win.ini\r\n", RecordRead::kUnusable, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journal);
        files.AddFile(kJournalAlpha, c.journal);
        StockRecord record;
        std::string problem;
        EXPECT_EQ(c.read, ReadStockRecord("Alpha", record, problem)) << problem;
        EXPECT_EQ(c.pending, record.pending.size() == 1);
        if (c.read == RecordRead::kRead) {
            EXPECT_EQ(6u, record.files.size()) << "the record's files are kept";
        }
    }
}

}  // namespace
}  // namespace setup::test
