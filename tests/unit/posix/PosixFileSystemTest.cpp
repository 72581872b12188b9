/*
 * Drives PosixFileSystem with DOS paths and checks the outcome on the host. Two temporary
 * directories stand in for drives C: and D: through environment variables; a test lays out host
 * files with POSIX calls, sends DOS paths through the backend and then reads back modes, times,
 * contents or entry counts. The counts catch what a content check would miss: a temporary file
 * left behind, or a second file whose name differs only in case.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "platform/posix/DosPath.h"
#include "platform/posix/PosixFileSystem.h"
#include "PosixTestSupport.h"

namespace setup::posix {
namespace {

using testing::ReadFile;
using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteFile;

class PosixFileSystemTest : public ::testing::Test {
protected:
    // The order counts: the variables take their values from the directories, so these come first.
    // Destruction runs backwards and restores the environment before the directories are removed.
    TempDir medium;
    TempDir target;
    ScopedEnv driveC{"SETUP_DRIVE_C", target.Path()};
    ScopedEnv driveD{"SETUP_DRIVE_D", medium.Path()};
    PosixFileSystem fs;

    // The request holds bare pointers into the two local strings, so both must live until
    // CopyOneFile returns.
    bool Copy(const std::string& from, const std::string& to) {
        // Each path followed by two NULs, as in the shell's request.
        const std::string fromList = from + std::string(2, '\0');
        // The count form is needed: adding the literal "\0\0" would append nothing, as it is read
        // only up to its first NUL.
        const std::string toList = to + std::string(2, '\0');
        CopyRequest request;
        request.from = fromList.c_str();
        request.to = toList.c_str();
        request.flags = kFofSilent | kFofNoConfirmation | kFofNoConfirmMkdir;
        return fs.CopyOneFile(request);
    }

    // lstat describes a link itself, not what it points to, which the test on links relies on. A
    // failure is recorded without ending the test, and the zeroed struct comes back.
    static struct stat Stat(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(0, lstat(path.c_str(), &st)) << path;
        return st;
    }
};

TEST_F(PosixFileSystemTest, CopiesIntoNewDirectoriesWithTheSourcesModeAndTime) {
    ASSERT_EQ(0, mkdir((medium / "DORV").c_str(), 0755));
    WriteFile(medium / "DORV/DORV_CBP.MDW", "database");
    ASSERT_EQ(0, chmod((medium / "DORV/DORV_CBP.MDW").c_str(), 0444));  // as read from a CD
    // Access time first, then modification time. The latter lies far in the past, so a copy that
    // merely got the current time cannot pass.
    const timespec times[2] = {{1000000000, 0}, {1234567890, 500}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, (medium / "DORV/DORV_CBP.MDW").c_str(), times, 0));

    ASSERT_TRUE(Copy("D:\\Dorv\\Dorv_cbp.mdw", "C:\\Dorv\\Neu\\Dorv_cbp.mdw"));
    const std::string copied = target / "Dorv/Neu/Dorv_cbp.mdw";
    EXPECT_EQ("database", ReadFile(copied));
    const struct stat st = Stat(copied);
    EXPECT_EQ(0444u, st.st_mode & 07777);
    EXPECT_EQ(1234567890, st.st_mtim.tv_sec);
    EXPECT_EQ(1, testing::CountEntries(target / "Dorv/Neu"));  // no temporary file left
}

TEST_F(PosixFileSystemTest, ReplacesAnExistingFileSilently) {
    WriteFile(medium / "new.txt", "new content");
    // Longer than the new content (27 bytes against 11), so writing over it without truncating
    // would leave a visible tail.
    WriteFile(target / "old.txt", "old content that was longer");
    ASSERT_EQ(0, chmod((target / "old.txt").c_str(), 0444));
    ASSERT_TRUE(Copy("D:\\new.txt", "C:\\OLD.TXT"));  // the existing name, in other letters
    EXPECT_EQ("new content", ReadFile(target / "old.txt"));
    EXPECT_EQ(1, testing::CountEntries(target.Path()));
}

TEST_F(PosixFileSystemTest, CopiesIntoOneDirectoryAsOnWindows) {
    // The second name differs from the first only in case: on Windows it replaces the first.
    WriteFile(medium / "one.txt", "one");
    WriteFile(medium / "two.txt", "two");
    ASSERT_TRUE(fs.MakeDirectory("C:\\Dir"));
    ASSERT_TRUE(Copy("D:\\one.txt", "C:\\dir\\Name.txt"));
    ASSERT_TRUE(Copy("D:\\two.txt", "C:\\DIR\\NAME.TXT"));
    EXPECT_EQ(1, testing::CountEntries(target / "Dir"));
    EXPECT_EQ("two", ReadFile(target / "Dir/Name.txt"));
}

TEST_F(PosixFileSystemTest, CopiesALargeAndAnEmptyFile) {
    std::string large(3 * 1024 * 1024 + 17, '\0');
    // The pattern repeats every 251 bytes, a prime, so a block lost or swapped at a power-of-two
    // offset shows: byte 0 is 0, but byte 4096 is 4096 * 31 % 251 = 221.
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 31 % 251);
    WriteFile(medium / "large.bin", large);
    WriteFile(medium / "empty.bin", "");
    ASSERT_TRUE(Copy("D:\\large.bin", "C:\\large.bin"));
    ASSERT_TRUE(Copy("D:\\empty.bin", "C:\\empty.bin"));
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of binary data.
    EXPECT_TRUE(ReadFile(target / "large.bin") == large);
    EXPECT_EQ("", ReadFile(target / "empty.bin"));
}

TEST_F(PosixFileSystemTest, FailsWithoutTouchingTheDestination) {
    WriteFile(target / "keep.txt", "old");
    ASSERT_EQ(0, mkdir((medium / "dir").c_str(), 0755));
    ASSERT_EQ(0, mkdir((target / "adir").c_str(), 0755));
    WriteFile(target / "adir/inside", "x");
    WriteFile(target / "plainfile", "x");
    WriteFile(medium / "src.txt", "src");
    // Nobody opens the other end, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(0, mkfifo((medium / "fifo").c_str(), 0644));

    // Four of these calls aim at keep.txt, so the one content check below covers them together.
    EXPECT_FALSE(Copy("D:\\vanished.txt", "C:\\keep.txt"));  // source missing
    EXPECT_FALSE(Copy("D:\\fifo", "C:\\keep.txt"));          // not a file (and no hang)
    EXPECT_FALSE(Copy("D:\\dir", "C:\\keep.txt"));           // source is a directory
    EXPECT_FALSE(Copy("D:\\src.txt", "C:\\adir"));           // destination is a directory
    EXPECT_FALSE(Copy("D:\\src.txt", "C:\\plainfile\\sub\\x.txt"));  // a file where a directory must go
    EXPECT_FALSE(Copy("Q:\\src.txt", "C:\\keep.txt"));       // unmapped drive

    EXPECT_EQ("old", ReadFile(target / "keep.txt"));
    EXPECT_EQ("x", ReadFile(target / "adir/inside"));
    EXPECT_EQ(3, testing::CountEntries(target.Path()));  // keep.txt, adir, plainfile: nothing partial
    EXPECT_EQ(1, testing::CountEntries(target / "adir"));
}

TEST_F(PosixFileSystemTest, AFailureDuringTheCopyLeavesNoPartialFile) {
    // The file-size limit makes the write fail half-way, for root too.
    WriteFile(medium / "big.bin", std::string(256 * 1024, 'b'));
    WriteFile(target / "big.bin", "previous");
    struct rlimit old {};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
    // By default SIGXFSZ ends the process; ignored, it lets write() fail with EFBIG, which the
    // copy can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    // Only the soft limit is lowered; lowering the hard one could not be undone without root
    // rights.
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limited));
    // The results are kept and judged later, so that the limit and the handler are restored before
    // an assertion can fail.
    const bool replaced = Copy("D:\\big.bin", "C:\\big.bin");
    const bool created = Copy("D:\\big.bin", "C:\\sub\\new.bin");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(replaced);
    EXPECT_EQ("previous", ReadFile(target / "big.bin"));  // the old destination kept
    EXPECT_FALSE(created);
    EXPECT_EQ(0, testing::CountEntries(target / "sub"));    // nothing under the new name
    // big.bin and sub. CountEntries gives 0 for a missing directory too, so it is this count that
    // shows sub was made.
    EXPECT_EQ(2, testing::CountEntries(target.Path()));
}

TEST_F(PosixFileSystemTest, AReadOnlyDestinationDirectoryFailsTheCopy) {
    // mkdtemp creates directories with mode 0700, which the user "nobody" could not pass through.
    ASSERT_EQ(0, chmod(target.Path().c_str(), 0755));
    ASSERT_EQ(0, chmod(medium.Path().c_str(), 0755));
    ASSERT_EQ(0, mkdir((target / "ro").c_str(), 0755));
    WriteFile(target / "ro/file.txt", "old");
    // Without write permission on the directory no name in it can be created or replaced, even
    // where the file itself is writable.
    ASSERT_EQ(0, chmod((target / "ro").c_str(), 0555));
    WriteFile(medium / "src.txt", "new");
    ASSERT_EQ(0, chmod((medium / "src.txt").c_str(), 0644));
    // Under root the copy runs in a forked child that hands back only its exit status, so the host
    // files are checked here in the parent.
    const auto copied = testing::RunUnprivileged([this] { return Copy("D:\\src.txt", "C:\\ro\\file.txt"); });
    if (!copied) GTEST_SKIP() << "cannot run without root rights here";
    EXPECT_FALSE(*copied);
    EXPECT_EQ("old", ReadFile(target / "ro/file.txt"));
    EXPECT_EQ(1, testing::CountEntries(target / "ro"));
}

TEST_F(PosixFileSystemTest, ResettingAttributesMakesAFileWritableAndKeepsItsTimes) {
    WriteFile(target / "ro.txt", "x");
    ASSERT_EQ(0, chmod((target / "ro.txt").c_str(), 0444));
    const timespec times[2] = {{1111111111, 250}, {1222222222, 750}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, (target / "ro.txt").c_str(), times, 0));

    ASSERT_TRUE(fs.ResetAttributes("C:\\RO.TXT"));
    const struct stat st = Stat(target / "ro.txt");
    // Differs from the old mode by the owner's write bit: 0444 | 0200 = 0644.
    EXPECT_EQ(0644u, st.st_mode & 07777);
    EXPECT_EQ(1111111111, st.st_atim.tv_sec);
    EXPECT_EQ(1222222222, st.st_mtim.tv_sec);

    EXPECT_TRUE(fs.ResetAttributes("C:\\ro.txt"));  // already writable
    EXPECT_FALSE(fs.ResetAttributes("C:\\missing.txt"));
}

// A plain chmod follows links and would make the file on the medium writable, so the call must
// fail and leave both the link and its target as they were.
TEST_F(PosixFileSystemTest, ResettingAttributesLeavesLinksAlone) {
    WriteFile(medium / "readonly.txt", "x");
    ASSERT_EQ(0, chmod((medium / "readonly.txt").c_str(), 0444));
    ASSERT_EQ(0, symlink((medium / "readonly.txt").c_str(), (target / "link.txt").c_str()));
    EXPECT_FALSE(fs.ResetAttributes("C:\\link.txt"));
    EXPECT_EQ(0444u, Stat(medium / "readonly.txt").st_mode & 07777);
    EXPECT_TRUE(S_ISLNK(Stat(target / "link.txt").st_mode));
}

TEST_F(PosixFileSystemTest, MakesOneDirectoryLevelAndSeesWhatExists) {
    EXPECT_TRUE(fs.MakeDirectory("C:\\Dorv"));
    EXPECT_FALSE(fs.MakeDirectory("C:\\DORV"));  // exists already
    EXPECT_FALSE(fs.MakeDirectory("C:\\a\\b"));  // parent missing
    EXPECT_TRUE(fs.FileExists("C:\\dorv"));
    WriteFile(target / "Dorv/f.txt", "");
    EXPECT_TRUE(fs.FileExists("C:\\Dorv\\F.TXT"));
    EXPECT_FALSE(fs.FileExists("C:\\Dorv\\g.txt"));
    // The link's target does not exist, but its name is taken, so it counts as existing. A check
    // with stat() would follow the link and miss it.
    ASSERT_EQ(0, symlink("nowhere", (target / "dangling").c_str()));
    EXPECT_TRUE(fs.FileExists("C:\\dangling"));
}

TEST_F(PosixFileSystemTest, ReadsAFileByteByByteWhileHoldingItExclusively) {
    // Kept as an array because the text contains a NUL: sizeof raw - 1 drops just the terminator
    // and gives 21 bytes, while a pointer alone would end the string after \xE4.
    const char raw[] = "Zeile 1\r\nZeile \xE4\0Rest";
    std::string text(raw, sizeof raw - 1);
    text += std::string(40000, 'z');
    WriteFile(medium / "Dorv.txt", text);
    auto reader = fs.OpenForReading("D:\\DORV.TXT");
    ASSERT_NE(nullptr, reader);
    // flock locks belong to the open file description, so a second open conflicts even within the
    // same process.
    EXPECT_EQ(nullptr, fs.OpenForReading("D:\\Dorv.txt"));  // no second opener

    const int other = open((medium / "Dorv.txt").c_str(), O_RDONLY);
    // The plain open above succeeds because the lock is advisory. LOCK_NB makes this attempt fail
    // at once instead of waiting for the reader.
    EXPECT_NE(0, flock(other, LOCK_EX | LOCK_NB));
    std::string read;
    char byte;
    while (reader->ReadByte(byte)) read.push_back(byte);
    EXPECT_TRUE(read == text);
    EXPECT_FALSE(reader->ReadByte(byte));
    reader.reset();
    EXPECT_EQ(0, flock(other, LOCK_EX | LOCK_NB));  // released with the reader
    close(other);

    EXPECT_EQ(nullptr, fs.OpenForReading("D:\\missing.txt"));
    ASSERT_EQ(0, mkfifo((medium / "fifo").c_str(), 0644));
    EXPECT_EQ(nullptr, fs.OpenForReading("D:\\fifo"));
    EXPECT_EQ(nullptr, fs.OpenForReading("D:\\"));
}

TEST_F(PosixFileSystemTest, NamesTheRunningProgramAsADosPath) {
    const std::string name = fs.ModuleFileName();
    // Guards the index accesses below; four characters are a drive, a colon, a backslash and at
    // least one letter of a name.
    ASSERT_GE(name.size(), 4u);
    EXPECT_EQ(':', name[1]);
    EXPECT_EQ('\\', name[2]);
    EXPECT_NE(std::string::npos, name.find("posix_tests"));
    struct stat st {};
    // The way back must work as well: ToHostPath has to turn the DOS name into a host path that
    // exists.
    EXPECT_EQ(0, stat(ToHostPath(name)->c_str(), &st));
}

}  // namespace
}  // namespace setup::posix
