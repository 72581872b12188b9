// A new edition keeps a user's file that stands where it puts one of its own: the record of
// the earlier installation proves which files are the program's, every other file is the
// user's and stays under a name that says so. Over a folder without a record the new files
// replace what stands there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "install/StockRecord.h"
#include "support/AlphaInstallation.h"

namespace setup::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

class Events : public IRunEvents {
public:
    std::vector<std::string> notes;
    void CopyNote(const std::string& line) override { notes.push_back(line); }
};

class UsersFile : public AlphaInstallation {
protected:
    UsersFile() { scope.data.m_pEvents = &events; }

    int Install() {
        events.notes.clear();
        return AlphaInstallation::Install();
    }

    std::vector<std::string> Recorded() {
        StockRecord record;
        std::string problem;
        EXPECT_EQ(RecordRead::kRead, ReadStockRecord("Alpha", record, problem)) << problem;
        std::vector<std::string> paths;
        for (const RecordedFile& file : record.files) paths.push_back(file.path);
        return paths;
    }

    Events events;
};

const char kUsers[] = "C:\\Dorv\\Alpha\\Sub\\neu.dat";

TEST_F(UsersFile, ANewEditionKeepsTheUsersFileBesideItsOwn) {
    const struct {
        const char* name;
        bool installedBefore;             // the stock's record proves the earlier installation
        std::vector<const char*> taken;   // kept names already there
        bool renameFails;
        const char* keptAs;               // where the user's file is afterwards; null: gone
        const char* atName;               // what is then at its name
    } cases[] = {
        {"over its own installation", true, {}, false, "C:\\Dorv\\Alpha\\Sub\\neu.dat.benutzer", "neu"},
        {"a kept name is taken", true, {".benutzer", ".benutzer2"}, false, "C:\\Dorv\\Alpha\\Sub\\neu.dat.benutzer3", "neu"},
        {"a first installation without a record", false, {}, false, nullptr, "neu"},
        // Last: the failing rename stays set.
        {"it cannot be renamed", true, {}, true, kUsers, "eigen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs.Remove("C:\\Dorv");
        fs.Remove("D:\\Dorv\\Alpha\\Sub\\neu.dat");
        DeleteStockRecord("Alpha");
        if (c.installedBefore) {
            ASSERT_EQ(COPY_DONE, Install());
        }
        fs.AddFile(kUsers, "eigen");
        for (const char* suffix : c.taken) fs.AddFile(std::string(kUsers) + suffix, suffix);
        fs.AddFile("D:\\Dorv\\Alpha\\Sub\\neu.dat", "neu");
        if (c.renameFails) fs.Fail(FakeFileSystem::Call::kRename, kUsers);

        Install();
        EXPECT_EQ(c.atName, Content(kUsers));
        if (c.keptAs && std::string(c.keptAs) != kUsers) {
            EXPECT_EQ("eigen", Content(c.keptAs));
            EXPECT_THAT(events.notes, ElementsAre(std::string("Datei des Benutzers behalten als ") + c.keptAs +
                                                  "; an ihrer Stelle die neue: " + kUsers));
            EXPECT_THAT(Recorded(), Contains("Sub\\neu.dat"));
        } else if (c.renameFails) {
            EXPECT_THAT(events.notes, ElementsAre(std::string("Datei des Benutzers lässt sich nicht umbenennen, die neue wird "
                                                              "nicht kopiert: ") + kUsers));
        } else {
            EXPECT_THAT(events.notes, IsEmpty());
        }
        for (const char* suffix : c.taken) EXPECT_EQ(suffix, Content(std::string(kUsers) + suffix)) << suffix;
        if (c.renameFails) {
            EXPECT_THAT(Recorded(), Not(Contains("Sub\\neu.dat")));
        }
        for (const std::string& path : Recorded()) EXPECT_EQ(std::string::npos, path.find(".benutzer")) << path;
        for (const char* suffix : {".benutzer", ".benutzer2", ".benutzer3"}) fs.Remove(std::string(kUsers) + suffix);
        fs.Remove(kUsers);
    }
}

// A user's file is the program's only on the record's word: a journal of a stopped run names
// files before they are copied, so it proves a file only while it is what that run put
// there; and a record that is there but cannot be used proves nothing, so the stock's
// folder stays as it is, named, and counts as not copied.
TEST_F(UsersFile, AJournalOrARecordThatProvesNothingNeverMakesTheUsersFileTheProgramsOwn) {
    const std::string recordPath = "C:\\ProgramData\\Kelvaro\\Dateilisten\\Alpha.txt";
    const struct {
        const char* name;
        std::function<void(FakeFileSystem&)> arrange;
        const char* keptAs;  // null: the user's file stays at its name and the folder as it was
    } cases[] = {
        {"a stopped run's journal names the file",
         [](FakeFileSystem& files) {
             const FakeFileSystem::Node* medium = files.Find("D:\\Dorv\\Alpha\\Sub\\neu.dat");
             CStockJournal journal("Alpha", "C:\\Dorv\\Alpha");
             ASSERT_TRUE(journal.Append({RecordedFile{"Sub\\neu.dat", medium->size, medium->modified, std::nullopt}}));
         },
         "C:\\Dorv\\Alpha\\Sub\\neu.dat.benutzer"},
        {"the record is broken", [recordPath](FakeFileSystem& files) { files.AddFile(recordPath, "kaputt\r\n"); }, nullptr},
        // Last: the failing read stays set.
        {"the record cannot be read",
         [recordPath](FakeFileSystem& files) { files.Fail(FakeFileSystem::Call::kOpen, recordPath); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs.Remove("C:\\Dorv");
        fs.Remove("D:\\Dorv\\Alpha\\Sub\\neu.dat");
        fs.AddFile("D:\\Dorv\\Alpha\\a.dat", "a");
        fs.Remove(recordPath);
        fs.Remove("C:\\ProgramData\\Kelvaro\\Dateilisten\\Alpha.journal");
        ASSERT_EQ(COPY_DONE, Install());
        fs.AddFile(kUsers, "eigen");
        fs.AddFile("D:\\Dorv\\Alpha\\a.dat", "a, zweite Ausgabe");
        fs.AddFile("D:\\Dorv\\Alpha\\Sub\\neu.dat", "neu");
        c.arrange(fs);

        EXPECT_EQ(COPY_DONE, Install());
        if (c.keptAs) {
            EXPECT_EQ("eigen", Content(c.keptAs));
            EXPECT_EQ("neu", Content(kUsers));
            EXPECT_EQ("a, zweite Ausgabe", Content("C:\\Dorv\\Alpha\\a.dat"));
        } else {
            EXPECT_EQ("eigen", Content(kUsers));
            EXPECT_FALSE(fs.Find(std::string(kUsers) + ".benutzer"));
            EXPECT_EQ("a", Content("C:\\Dorv\\Alpha\\a.dat")) << "copied into a folder whose record proves nothing";
            ASSERT_EQ(1u, events.notes.size()) << ::testing::PrintToString(events.notes);
            EXPECT_EQ(0u, events.notes[0].rfind("Bestand Alpha nicht angetastet: ", 0)) << events.notes[0];
            EXPECT_NE(std::string::npos, events.notes[0].find(recordPath)) << events.notes[0];
            EXPECT_EQ(1, scope.data.m_datasets.front()->m_nCopyFailures);
        }
    }
}

// A file of the earlier installation, changed since, is the program's: it is replaced as
// before, nothing is kept.
TEST_F(UsersFile, TheInstallationsOwnFileIsReplacedAsBefore) {
    ASSERT_EQ(COPY_DONE, Install());
    fs.AddFile("C:\\Dorv\\Alpha\\a.dat", "geändert");
    fs.AddFile("D:\\Dorv\\Alpha\\a.dat", "a2");
    EXPECT_EQ(COPY_DONE, Install());
    EXPECT_EQ("a2", Content("C:\\Dorv\\Alpha\\a.dat"));
    EXPECT_FALSE(fs.IsFile("C:\\Dorv\\Alpha\\a.dat.benutzer"));
    EXPECT_THAT(events.notes, IsEmpty());
}

}  // namespace
}  // namespace setup::test
