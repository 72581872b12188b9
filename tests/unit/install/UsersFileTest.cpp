// A new edition keeps a user's file that stands where it puts one of its own: the record of
// the earlier installation proves which files are the program's, every other file is the
// user's and stays under a name that says so. Over a folder without a record the new files
// replace what stands there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
