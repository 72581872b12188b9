// The fingerprint of an installed file, as a verify against the record and a deletion by
// content read it: the file under its name in any letter case, read whole and only whole.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "base/Fingerprint.h"
#include "platform/posix/files/PosixFileSystem.h"
#include "support/ChangingSource.h"
#include "PosixTestSupport.h"

namespace setup::posix {
namespace {

using testing::ScopedEnv;
using test::TemporaryFolder;
using testing::WriteFile;

// Bytes that differ in every part, of any length.
std::string Content(size_t size) {
    std::string content(size, 'x');
    for (size_t i = 0; i < size; ++i) content[i] = static_cast<char>((i * 7 + i / 4096) & 0xFF);
    return content;
}

class FingerprintFileTest : public ::testing::Test {
protected:
    TemporaryFolder installed;
    ScopedEnv driveC{"SETUP_DRIVE_C", installed.Path()};
    PosixFileSystem fs;

    void TearDown() override { test::CancelChange(); }
};

TEST_F(FingerprintFileTest, ReadsTheWholeFileUnderItsNameInAnyLetterCase) {
    ASSERT_EQ(0, mkdir((installed / "Ordner").c_str(), 0755));
    struct Case {
        const char* name;
        size_t size;
        const char* asked;  // the DOS path asked for
    } const cases[] = {
        {"the name as written", 5000, "C:\\Ordner\\teil.dat"},
        {"another letter case of the file", 5000, "C:\\Ordner\\TEIL.DAT"},
        {"another letter case of its folder", 5000, "C:\\ORDNER\\teil.dat"},
        {"empty", 0, "C:\\Ordner\\teil.dat"},
        {"exactly one block", 128 * 1024, "C:\\Ordner\\teil.dat"},
        {"several blocks and a part", 3 * 128 * 1024 + 17, "C:\\ordner\\Teil.Dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string content = Content(c.size);
        WriteFile(installed / "Ordner/teil.dat", content);
        Fingerprint found;
        ASSERT_TRUE(fs.FingerprintFile(c.asked, found));
        EXPECT_EQ(FingerprintOf(content), found);
    }
}

TEST_F(FingerprintFileTest, HasNoFingerprintForWhatIsNoRegularFileThere) {
    WriteFile(installed / "teil.dat", "teil");
    ASSERT_EQ(0, symlink((installed / "teil.dat").c_str(), (installed / "link.dat").c_str()));
    ASSERT_EQ(0, mkdir((installed / "ordner.dat").c_str(), 0755));
    ASSERT_EQ(0, mkfifo((installed / "fifo.dat").c_str(), 0644));
    for (const char* path : {"C:\\fehlt.dat", "C:\\fehlt\\teil.dat", "C:\\link.dat", "C:\\ordner.dat", "C:\\fifo.dat",
                             "C:\\teil.dat\\teil.dat"}) {
        SCOPED_TRACE(path);
        Fingerprint found;
        EXPECT_FALSE(fs.FingerprintFile(path, found));
    }
}

// The copy's fingerprint, computed on the bytes as it reads them, is that of the whole file:
// the one a later read of the installed file finds.
TEST_F(FingerprintFileTest, TheCopysFingerprintIsThatOfTheWholeFile) {
    TemporaryFolder medium;
    ScopedEnv driveD{"SETUP_DRIVE_D", medium.Path()};
    for (const size_t size : {size_t{0}, size_t{1}, size_t{128 * 1024}, size_t{5 * 128 * 1024 + 3}}) {
        SCOPED_TRACE(size);
        const std::string content = Content(size);
        WriteFile(medium / "teil.dat", content);
        Fingerprint copied;
        ASSERT_TRUE(fs.CopyOneFile("D:\\teil.dat", "C:\\teil.dat", &copied));
        EXPECT_EQ(FingerprintOf(content), copied);
        Fingerprint read;
        ASSERT_TRUE(fs.FingerprintFile("C:\\teil.dat", read));
        EXPECT_EQ(copied, read);
    }
}

// A file cut short, grown or rewritten while it is read has no fingerprint: what was read is
// neither the content before nor after.
TEST_F(FingerprintFileTest, AFileChangedWhileItIsReadHasNoFingerprint) {
    const std::string path = installed / "teil.dat";
    constexpr size_t kSize = 1 << 20;
    struct Case {
        const char* what;
        std::function<void()> change;
    } const cases[] = {
        {"cut short", [&] { ASSERT_EQ(0, truncate(path.c_str(), kSize / 4)); }},
        {"grown", [&] {
             const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
             ASSERT_EQ(4, write(fd, "mehr", 4));
             close(fd);
         }},
        {"rewritten behind the part read", [&] {
             const int fd = open(path.c_str(), O_WRONLY);
             ASSERT_EQ(4, pwrite(fd, "neu!", 4, kSize - 100));
             close(fd);
         }},
        {"given another modification time", [&] {
             const timespec times[2] = {{1300000000, 0}, {1300000000, 0}};
             ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path, Content(kSize));
        const timespec times[2] = {{1200000000, 0}, {1200000000, 0}};
        ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
        test::ChangeOnFirstRead(path, c.change);
        Fingerprint found;
        EXPECT_FALSE(fs.FingerprintFile("C:\\teil.dat", found));
        EXPECT_FALSE(test::ChangePending()) << "the file was never read";
        // Read again, as it is now, it has the fingerprint of what it holds now.
        ASSERT_TRUE(fs.FingerprintFile("C:\\teil.dat", found));
        EXPECT_EQ(FingerprintOf(testing::ReadFile(path)), found);
    }
}

}  // namespace
}  // namespace setup::posix
