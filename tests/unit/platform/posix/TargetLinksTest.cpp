// A symbolic link in the target tree is followed only when it belongs to the user running
// the program or to root; through anyone else's link nothing is written, made or changed.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/files/PosixFileSystem.h"
#include "PosixTestSupport.h"

namespace setup::posix {
namespace {

using testing::Names;
using testing::ReadFile;
using testing::ScopedEnv;
using test::TemporaryFolder;
using testing::WriteFile;

constexpr uid_t kSomeoneElse = 65534;

class TargetLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root rights";
        WriteFile(medium / "teil.dat", "neu");
        ASSERT_EQ(0, mkdir((target / "Dorv").c_str(), 0755));
        WriteFile(elsewhere / "vorhanden.dat", "fremd");
        ASSERT_EQ(0, chmod((elsewhere / "vorhanden.dat").c_str(), 0444));
    }

    // A link at the host path below the target to the directory elsewhere, owned by uid.
    void PlantLink(const std::string& at, uid_t owner) {
        ASSERT_EQ(0, symlink(elsewhere.Path().c_str(), (target / at).c_str()));
        ASSERT_EQ(0, lchown((target / at).c_str(), owner, owner));
    }

    bool Copy(const std::string& to) { return fs.CopyOneFile("D:\\teil.dat", to, nullptr); }

    TemporaryFolder medium;
    TemporaryFolder target;
    TemporaryFolder elsewhere;
    ScopedEnv driveC{"SETUP_DRIVE_C", target.Path()};
    ScopedEnv driveD{"SETUP_DRIVE_D", medium.Path()};
    PosixFileSystem fs;
};

TEST_F(TargetLinksTest, NothingGoesThroughALinkOfSomeoneElse) {
    struct Case {
        const char* link;       // host path of the link below the target
        const char* through;    // the DOS path of the link
    } const cases[] = {
        {"Dorv/Glasora", "C:\\Dorv\\Glasora"},       // a stock's directory
        {"Dorv/Norholz2", "C:\\DORV\\norholz2"},     // found without regard to case
        {"Ablage", "C:\\Ablage"},                    // the target directory's parent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        PlantLink(c.link, kSomeoneElse);
        const std::string in = std::string(c.through) + "\\";
        EXPECT_FALSE(Copy(in + "teil.dat"));                  // into the linked directory
        EXPECT_FALSE(Copy(in + "Neu\\Tiefer\\teil.dat"));    // below it, in directories to be made
        EXPECT_FALSE(Copy(in + "vorhanden.dat"));             // over a file there
        EXPECT_FALSE(fs.MakeDirectory(in + "Unter"));
        EXPECT_FALSE(fs.MakeDirectory(in + "Unter\\"));
        EXPECT_FALSE(fs.FileExists(in + "vorhanden.dat"));
        EXPECT_FALSE(fs.ResetAttributes(in + "vorhanden.dat"));

        EXPECT_EQ(std::vector<std::string>{"vorhanden.dat"}, Names(elsewhere.Path()));
        EXPECT_EQ("fremd", ReadFile(elsewhere / "vorhanden.dat"));
        struct stat st {};
        ASSERT_EQ(0, stat((elsewhere / "vorhanden.dat").c_str(), &st));
        EXPECT_EQ(0444u, st.st_mode & 07777);
        ASSERT_EQ(0, unlink((target / c.link).c_str()));
    }
    // Beside such links, the target is written as always.
    EXPECT_TRUE(Copy("C:\\Dorv\\Brausfeld\\teil.dat"));
    EXPECT_EQ("neu", ReadFile(target / "Dorv/Brausfeld/teil.dat"));
}

TEST_F(TargetLinksTest, LinksOfTheUserAreFollowed) {
    // A user moved a stock elsewhere and linked it back.
    PlantLink("Dorv/Glasora", geteuid());
    EXPECT_TRUE(Copy("C:\\Dorv\\Glasora\\teil.dat"));
    EXPECT_TRUE(Copy("C:\\Dorv\\Glasora\\Neu\\teil.dat"));
    EXPECT_TRUE(fs.FileExists("C:\\Dorv\\Glasora\\vorhanden.dat"));
    EXPECT_TRUE(fs.ResetAttributes("C:\\Dorv\\Glasora\\vorhanden.dat"));
    EXPECT_EQ("neu", ReadFile(elsewhere / "teil.dat"));
    EXPECT_EQ("neu", ReadFile(elsewhere / "Neu/teil.dat"));
}

TEST_F(TargetLinksTest, AnUnprivilegedUserFollowsItsOwnAndRootsLinksOnly) {
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "no user nobody here";
    struct Case {
        const char* link;
        uid_t owner;
        bool followed;
    } const cases[] = {
        {"Dorv/Eigen", nobody->pw_uid, true},
        {"Dorv/System", 0, true},
        {"Dorv/Fremd", 12345, false},
    };
    for (const Case& c : cases) PlantLink(c.link, c.owner);
    // The user may read the medium, pass through the target and write elsewhere.
    for (const std::string& dir : {medium.Path(), target.Path()}) ASSERT_EQ(0, chmod(dir.c_str(), 0755));
    ASSERT_EQ(0, chmod(elsewhere.Path().c_str(), 0777));
    const auto ok = testing::RunUnprivileged([&] {
        bool all = true;
        for (const Case& c : cases) {
            const std::string leaf = std::string(c.link).substr(5);
            all = all && Copy("C:\\Dorv\\" + leaf + "\\" + leaf + ".dat") == c.followed;
        }
        return all;
    });
    ASSERT_TRUE(ok.has_value()) << "cannot run as another user here";
    EXPECT_TRUE(*ok);
    EXPECT_EQ((std::vector<std::string>{"Eigen.dat", "System.dat", "vorhanden.dat"}), Names(elsewhere.Path()));
}

TEST_F(TargetLinksTest, TheDrivesOwnDirectoryMayBeALinkOfAnyone) {
    // The drive's directory is what the user configured; only links below it count.
    const std::string drive = target / "Laufwerk";
    ASSERT_EQ(0, symlink(elsewhere.Path().c_str(), drive.c_str()));
    ASSERT_EQ(0, lchown(drive.c_str(), kSomeoneElse, kSomeoneElse));
    ScopedEnv driveE("SETUP_DRIVE_E", drive);
    EXPECT_TRUE(Copy("E:\\Dorv\\teil.dat"));
    EXPECT_EQ("neu", ReadFile(elsewhere / "Dorv/teil.dat"));
}

}  // namespace
}  // namespace setup::posix
