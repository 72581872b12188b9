// A copy puts in place only what it read whole: a medium file cut short, grown or rewritten
// while it is copied (a share whose file is being replaced) fails the copy, and the old file
// stays. The change comes at the moment the copy reads (support/ChangingSource.h).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/posix/files/PosixFileSystem.h"
#include "support/ChangingSource.h"
#include "PosixTestSupport.h"

namespace setup::posix {
namespace {

using testing::ReadFile;
using testing::ScopedEnv;
using test::TemporaryFolder;
using testing::WriteFile;

constexpr size_t kSize = 1 << 20;

class ChangingSourceTest : public ::testing::Test {
protected:
    TemporaryFolder medium;
    TemporaryFolder target;
    ScopedEnv driveC{"SETUP_DRIVE_C", target.Path()};
    ScopedEnv driveD{"SETUP_DRIVE_D", medium.Path()};
    PosixFileSystem fs;

    bool Copy(const std::string& from, const std::string& to) { return fs.CopyOneFile(from, to, nullptr); }

    void TearDown() override { test::CancelChange(); }
};

// A file of kSize bytes that differs from any other fill in every part.
std::string Content(char fill) {
    std::string content(kSize, fill);
    for (size_t i = 0; i < content.size(); i += 4096) content[i] = static_cast<char>(i / 4096);
    return content;
}

void SetTime(const std::string& path, time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
}

TEST_F(ChangingSourceTest, ASourceChangedWhileItIsReadFailsTheCopyAndTheOldFileStays) {
    const std::string source = medium / "teil.dat";
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> change;
    } const cases[] = {
        {"cut short", [](const std::string& path) { ASSERT_EQ(0, truncate(path.c_str(), kSize / 4)); }},
        {"grown", [](const std::string& path) {
             const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
             ASSERT_EQ(4, write(fd, "mehr", 4));
             close(fd);
         }},
        {"rewritten behind the part read", [](const std::string& path) {
             const int fd = open(path.c_str(), O_WRONLY);
             ASSERT_EQ(4, pwrite(fd, "neu!", 4, kSize - 100));
             close(fd);
         }},
        {"given another modification time", [](const std::string& path) { SetTime(path, 1300000000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(source, Content('n'));
        SetTime(source, 1200000000);
        WriteFile(target / "teil.dat", "alt");
        SetTime(target / "teil.dat", 1100000000);
        test::ChangeOnFirstRead(source, [&] { c.change(source); });
        EXPECT_FALSE(Copy("D:\\teil.dat", "C:\\teil.dat"));
        EXPECT_FALSE(test::ChangePending()) << "the copy never read the source";
        const std::string left = ReadFile(target / "teil.dat");
        EXPECT_TRUE(left == "alt") << left.size() << " bytes under the name";
        struct stat old {};
        ASSERT_EQ(0, stat((target / "teil.dat").c_str(), &old));
        EXPECT_EQ(1100000000, old.st_mtim.tv_sec);
        EXPECT_EQ(1, testing::CountEntries(target.Path()));  // no temporary file left

        // Copied again, the source as it is now is put in place whole.
        const std::string now = ReadFile(source);
        EXPECT_TRUE(Copy("D:\\teil.dat", "C:\\teil.dat"));
        EXPECT_TRUE(now == ReadFile(target / "teil.dat"));
    }
}

TEST_F(ChangingSourceTest, ASourceReplacedUnderItsNameWhileItIsReadIsCopiedAsItWasOpened) {
    // The open file stays what it was; the new file under the name is the next copy's.
    const std::string source = medium / "teil.dat";
    const std::string content = Content('n');
    WriteFile(source, content);
    WriteFile(medium / "neu.dat", Content('x'));
    WriteFile(target / "teil.dat", "alt");
    test::ChangeOnFirstRead(source, [&] { ASSERT_EQ(0, rename((medium / "neu.dat").c_str(), source.c_str())); });
    EXPECT_TRUE(Copy("D:\\teil.dat", "C:\\teil.dat"));
    EXPECT_FALSE(test::ChangePending());
    EXPECT_TRUE(content == ReadFile(target / "teil.dat"));
}

}  // namespace
}  // namespace setup::posix
