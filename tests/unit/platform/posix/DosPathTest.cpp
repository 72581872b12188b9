#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/posix/dospath/DosPath.h"
#include "PosixTestSupport.h"

namespace setup::posix {
namespace {

using testing::ScopedEnv;
using test::TemporaryFolder;

class DosPathTest : public ::testing::Test {
protected:
    // Both folders come before the ScopedEnv members, whose initializers read their paths.
    TemporaryFolder drive;
    TemporaryFolder other;
    ScopedEnv driveC{"SETUP_DRIVE_C", drive.Path()};
    // The slash at the end is deliberate: results on D: must show neither it nor a doubled
    // separator.
    ScopedEnv driveD{"SETUP_DRIVE_D", other.Path() + "/"};
    ScopedEnv noE{"SETUP_DRIVE_E", nullptr};
    ScopedEnv noZ{"SETUP_DRIVE_Z", nullptr};
};

TEST_F(DosPathTest, MapsDriveLetters) {
    EXPECT_EQ(drive.Path(), DriveDirectory('C'));
    EXPECT_EQ(drive.Path(), DriveDirectory('c'));
    EXPECT_EQ(other.Path(), DriveDirectory('D'));  // trailing slash dropped
    // Z: is the host's root even with its variable cleared, whereas E: below has nothing to fall
    // back on.
    EXPECT_EQ("/", DriveDirectory('Z'));
    EXPECT_FALSE(DriveDirectory('E'));
    EXPECT_FALSE(DriveDirectory('1'));

    EXPECT_EQ(drive.Path(), ToHostPath("C:\\"));
    EXPECT_EQ(drive.Path(), ToHostPath("c:"));
    EXPECT_EQ(drive / "new/file.txt", ToHostPath("C:\\new\\file.txt"));
    EXPECT_EQ(drive / "new/file.txt", ToHostPath("C:/new//file.txt"));
    // "." is dropped, the first ".." takes away "a", the second finds nothing above the drive's
    // root and has no effect, and "b" remains.
    EXPECT_EQ(drive / "b", ToHostPath("C:\\a\\.\\..\\..\\b"));
    EXPECT_EQ("/etc/passwd", ToHostPath("Z:\\etc\\passwd"));
    EXPECT_FALSE(ToHostPath("E:\\x"));
    // Paths that name a server have no drive letter, so they have no host path, with either kind
    // of slash.
    EXPECT_FALSE(ToHostPath("\\\\server\\share\\x"));
    EXPECT_FALSE(ToHostPath("//server/share/x"));
}

TEST_F(DosPathTest, DefaultDriveCIsMadeBelowTheUserDataDirectory) {
    TemporaryFolder data;
    ScopedEnv xdg("XDG_DATA_HOME", data.Path());
    // Hides the fixture's C: for this test, so that the default is used.
    ScopedEnv unsetC("SETUP_DRIVE_C", nullptr);
    const std::string expected = data / "dorv-setup/drive_c";
    EXPECT_EQ(expected, DriveDirectory('C'));
    struct stat st {};
    // Nothing here made the directory, so its presence shows that DriveDirectory did.
    ASSERT_EQ(0, stat(expected.c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    // A relative XDG_DATA_HOME does not count, and the default below HOME takes its place.
    ScopedEnv relative("XDG_DATA_HOME", "relative/ignored");
    ScopedEnv home("HOME", data.Path());
    EXPECT_EQ(data / ".local/share/dorv-setup/drive_c", DriveDirectory('C'));
}

TEST_F(DosPathTest, TakesAPathExactlyAsGivenWithoutTakingItApart) {
    // The one-pass conversion gives what the components give, "." and ".." included.
    ScopedEnv root("SETUP_DRIVE_Z", "/");
    const char* const paths[] = {
        "C:\\a\\b.txt", "C:/a//b/", "C:\\a\\.\\..\\..\\b", "C:\\..", "C:", "C:\\", "C:x\\y",
        "c:\\Gr\xF6\xDF" "e\\\x80.txt", "Z:\\etc\\passwd", "Z:\\..\\etc\\.\\x\\..", "Z:\\", "D:\\a\\..\\b",
        "rel\\a\\..\\b", "\\\\server\\share\\x", "E:\\x",
    };
    for (const char* path : paths) {
        const auto split = SplitDosPath(path);
        const auto exact = ExactHostPath(std::string_view(path));
        // Both ways must agree on which paths have no host path at all; an ASSERT, since *exact is
        // read below.
        ASSERT_EQ(split.has_value(), exact.has_value()) << path;
        if (!split) continue;
        // The full count of names asks for the whole path, which makes the two results comparable.
        EXPECT_EQ(ExactHostPath(*split, split->names.size()), *exact) << path;
    }
    // Windows-1252 becomes UTF-8: \xF6 turns into C3 B6, and \x80, the euro sign, into E2 82 AC.
    EXPECT_EQ(drive / "Gr\xC3\xB6\xC3\x9F" "e/\xE2\x82\xAC.txt", ExactHostPath(std::string_view("C:\\Gr\xF6\xDF" "e\\\x80.txt")));
    // The leading ".." stays at the root and the last one removes "etc"; what is left is "/", not
    // an empty path.
    EXPECT_EQ("/", ExactHostPath(std::string_view("Z:\\..\\etc\\..")));
    EXPECT_EQ(other / "b", ExactHostPath(std::string_view("D:\\a\\..\\b")));
}

TEST_F(DosPathTest, MatchesExistingComponentsWithoutRegardToCase) {
    ASSERT_EQ(0, mkdir((drive / "Dorv").c_str(), 0755));
    ASSERT_EQ(0, mkdir((drive / "Dorv/Hersteller M\xC3\xBCller").c_str(), 0755));  // UTF-8 on disk
    testing::WriteFile(drive / "Dorv/Hersteller M\xC3\xBCller/Datei.TXT", "x");

    // Exact names, names in capitals (as a CD shows them), Windows-1252 umlauts.
    EXPECT_EQ(drive / "Dorv/Hersteller M\xC3\xBCller/Datei.TXT",
              ToHostPath("C:\\DORV\\HERSTELLER M\xDCLLER\\datei.txt"));
    EXPECT_EQ(drive / "Dorv/Hersteller M\xC3\xBCller/Datei.TXT",
              ToHostPath("C:\\Dorv\\Hersteller M\xFCller\\Datei.TXT"));
    // Components that do not exist stay as given, below the matched ones.
    EXPECT_EQ(drive / "Dorv/Neu/Unter/x.txt", ToHostPath("C:\\dorv\\Neu\\Unter\\x.txt"));
    // Datei.TXT is a regular file, so nothing can lie below it, yet the rest is still appended as
    // given.
    EXPECT_EQ(drive / "Dorv/Hersteller M\xC3\xBCller/Datei.TXT/x", ToHostPath("C:\\DORV\\hersteller m\xFCller\\DATEI.txt\\x"));
}

TEST_F(DosPathTest, PrefersTheExactNameAndChoosesAmongCaseTwinsByName) {
    // Three names that differ only in case need a file system that tells them apart; elsewhere the
    // second mkdir fails.
    ASSERT_EQ(0, mkdir((drive / "data").c_str(), 0755));
    ASSERT_EQ(0, mkdir((drive / "DATA").c_str(), 0755));
    ASSERT_EQ(0, mkdir((drive / "Data").c_str(), 0755));
    EXPECT_EQ(drive / "data", ToHostPath("C:\\data"));
    EXPECT_EQ(drive / "Data", ToHostPath("C:\\Data"));
    // No exact match here. Capitals sort before small letters in byte order, so the twins rank
    // DATA, Data, data.
    EXPECT_EQ(drive / "DATA", ToHostPath("C:\\dATA"));  // the first in byte order
}

TEST_F(DosPathTest, SeesNamesAddedSinceTheLastLookUp) {
    ASSERT_EQ(0, mkdir((drive / "dir").c_str(), 0755));
    EXPECT_EQ(drive / "dir/FILE.TXT", ToHostPath("C:\\dir\\FILE.TXT"));  // not there yet
    // Each change follows directly on a look-up, so an answer remembered from before it would show
    // up as a wrong spelling.
    testing::WriteFile(drive / "dir/file.txt", "made by someone else");
    EXPECT_EQ(drive / "dir/file.txt", ToHostPath("C:\\dir\\FILE.TXT"));
    ASSERT_EQ(0, rename((drive / "dir/file.txt").c_str(), (drive / "dir/File.Txt").c_str()));
    EXPECT_EQ(drive / "dir/File.Txt", ToHostPath("C:\\dir\\FILE.TXT"));
    ASSERT_EQ(0, unlink((drive / "dir/File.Txt").c_str()));
    EXPECT_EQ(drive / "dir/FILE.TXT", ToHostPath("C:\\dir\\FILE.TXT"));
}

TEST_F(DosPathTest, FindsNamesStoredInALegacyEncoding) {
    // The single byte \xFC is not valid UTF-8. The name must still match, and come back with its
    // bytes as stored, or the path would not open the file.
    testing::WriteFile(drive / "M\xFCller.txt", "latin-1 name");
    EXPECT_EQ(drive / "M\xFCller.txt", ToHostPath("C:\\M\xDCLLER.TXT"));
}

TEST_F(DosPathTest, GivesHostPathsAsDosPathsOnTheClosestDrive) {
    // E: lies inside the folder of C:, so paths below "sub" belong to both drives, and the deeper
    // folder wins.
    ScopedEnv nested("SETUP_DRIVE_E", drive / "sub");
    EXPECT_EQ("C:\\", ToDosPath(drive.Path()));
    EXPECT_EQ("C:\\Dorv\\Gr\xF6\xDF" "e.txt", ToDosPath(drive / "Dorv/Gr\xC3\xB6\xC3\x9F" "e.txt"));
    EXPECT_EQ("E:\\x", ToDosPath(drive / "sub/x"));
    // "subway" begins with the text "sub" but is not below it: only whole components count.
    EXPECT_EQ("C:\\subway", ToDosPath(drive / "subway"));
    EXPECT_EQ("D:\\a", ToDosPath(other / "a"));
    // Outside the other drives' folders, Z: takes the path, as it covers the whole host.
    EXPECT_EQ("Z:\\usr\\bin", ToDosPath("/usr/bin"));
    EXPECT_EQ("Z:\\", ToDosPath("/"));
    // And back again.
    EXPECT_EQ(drive / "Dorv/x", ToHostPath(ToDosPath(drive / "Dorv/x")));
}

TEST_F(DosPathTest, SeesDrivesThroughLinks) {
    ASSERT_EQ(0, symlink(drive.Path().c_str(), (other / "link").c_str()));
    ScopedEnv linked("SETUP_DRIVE_C", other / "link");
    // The drive is set to the link but the path names the real folder, so comparing the texts
    // alone would not find C:.
    EXPECT_EQ("C:\\file", ToDosPath(drive / "file"));
    // This path also lies below the folder of D:, as link\file, but C: is closer.
    EXPECT_EQ("C:\\file", ToDosPath(other / "link/file"));
}

}  // namespace
}  // namespace setup::posix
