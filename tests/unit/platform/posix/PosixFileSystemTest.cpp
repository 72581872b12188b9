#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

#include "platform/posix/dospath/DosPath.h"
#include "platform/posix/dospath/NameCache.h"
#include "platform/posix/files/PosixFileSystem.h"
#include "platform/posix/files/TempFile.h"
#include "PosixTestSupport.h"

namespace setup::posix {
namespace {

using testing::Names;
using testing::ReadFile;
using testing::ScopedEnv;
using test::TemporaryFolder;
using testing::WriteFile;

// Limits the size of files this process writes; a write beyond it fails (EFBIG) instead of
// ending the process, for root too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : m_handler(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        struct rlimit limited = m_old;
        limited.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    bool Set() const { return m_set; }

private:
    struct rlimit m_old {};
    void (*m_handler)(int);
    bool m_set = false;
};

// Exit codes of the child processes below.
constexpr int kKilledWhileWriting = 3;
constexpr int kCannotRestrict = 4;

// Makes files without a name unavailable to this process, as on a file system (or kernel)
// that does not offer them, or makes giving them a name fail, as on a kernel before 6.10
// without /proc.
enum class Restriction { kNone, kNoUnnamedFiles, kNoLinking };

bool Restrict(Restriction restriction) {
    switch (restriction) {
    case Restriction::kNone:
        return true;
    case Restriction::kNoUnnamedFiles:
        return testing::FailSystemCall(SYS_openat, EOPNOTSUPP, O_TMPFILE & ~O_DIRECTORY);
    case Restriction::kNoLinking:
        return testing::FailSystemCall(SYS_linkat, ENOENT);
    }
    return false;
}

const char* NameOf(Restriction restriction) {
    switch (restriction) {
    case Restriction::kNone:
        return "as this system allows";
    case Restriction::kNoUnnamedFiles:
        return "without files that have no name";
    case Restriction::kNoLinking:
        return "without linking such files";
    }
    return "";
}

class PosixFileSystemTest : public ::testing::Test {
protected:
    TemporaryFolder medium;
    TemporaryFolder target;
    ScopedEnv driveC{"SETUP_DRIVE_C", target.Path()};
    ScopedEnv driveD{"SETUP_DRIVE_D", medium.Path()};
    PosixFileSystem fs;

    bool Copy(const std::string& from, const std::string& to) {
        return fs.CopyOneFile(from, to, nullptr);
    }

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
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 31 % 251);
    WriteFile(medium / "large.bin", large);
    WriteFile(medium / "empty.bin", "");
    ASSERT_TRUE(Copy("D:\\large.bin", "C:\\large.bin"));
    ASSERT_TRUE(Copy("D:\\empty.bin", "C:\\empty.bin"));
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
    ASSERT_EQ(0, mkfifo((medium / "fifo").c_str(), 0644));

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
    // The file-size limit makes the write fail half-way, for root too. Run in a child, so
    // that the ways of writing a file can be restricted there.
    WriteFile(medium / "big.bin", std::string(256 * 1024, 'b'));
    for (const Restriction restriction : {Restriction::kNone, Restriction::kNoUnnamedFiles, Restriction::kNoLinking}) {
        SCOPED_TRACE(NameOf(restriction));
        WriteFile(target / "big.bin", "previous");
        const auto exit = testing::RunInChild([&] {
            if (!Restrict(restriction)) return kCannotRestrict;
            FileSizeLimit limit(64 * 1024);
            if (!limit.Set()) return kCannotRestrict;
            const bool replaced = Copy("D:\\big.bin", "C:\\big.bin");
            const bool created = Copy("D:\\big.bin", "C:\\sub\\new.bin");
            return (replaced || created) ? 1 : 0;
        });
        if (exit == kCannotRestrict) GTEST_SKIP() << "cannot restrict the child process here";
        EXPECT_EQ(0, exit);  // both copies failed
        EXPECT_EQ("previous", ReadFile(target / "big.bin"));  // the old destination kept
        EXPECT_EQ(std::vector<std::string>{}, Names(target / "sub"));  // nothing under the new name
        EXPECT_EQ((std::vector<std::string>{"big.bin", "sub"}), Names(target.Path()));  // no temporary file
    }
}

TEST_F(PosixFileSystemTest, AKilledCopyNeverLeavesAnIncompleteFileUnderTheDestinationsName) {
    // The copying process dies half-way through writing (at the file-size limit), leaving
    // no chance to clean up. A new name must not exist, an old file must be as it was;
    // anything left over is a hidden temporary file.
    WriteFile(medium / "big.bin", std::string(256 * 1024, 'b'));
    WriteFile(target / "old.bin", "previous");
    struct Case {
        const char* to;
        const char* hostName;
        const char* before;  // null: not there before
    } const cases[] = {
        {"C:\\new.bin", "new.bin", nullptr},
        {"C:\\Neu\\Unter\\new.bin", "Neu/Unter/new.bin", nullptr},
        {"C:\\old.bin", "old.bin", "previous"},
    };
    for (const Restriction restriction : {Restriction::kNone, Restriction::kNoUnnamedFiles}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(NameOf(restriction)) + ": " + c.to);
            const auto exit = testing::RunInChild([&] {
                if (!Restrict(restriction)) return kCannotRestrict;
                struct rlimit limit {64 * 1024, RLIM_INFINITY};
                if (std::signal(SIGXFSZ, [](int) { _exit(kKilledWhileWriting); }) == SIG_ERR ||
                    setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                    return kCannotRestrict;
                }
                Copy("D:\\big.bin", c.to);
                return 0;
            });
            if (exit == kCannotRestrict) GTEST_SKIP() << "cannot restrict the child process here";
            ASSERT_EQ(kKilledWhileWriting, exit);
            if (c.before) EXPECT_EQ(c.before, ReadFile(target / c.hostName));
            else EXPECT_FALSE(testing::Exists(target / c.hostName));
            for (const std::string& dir : {target.Path(), target / "Neu/Unter"}) {
                for (const std::string& name : Names(dir)) {
                    if (name == "old.bin" || name == "Neu") continue;
                    EXPECT_EQ('.', name[0]) << name;
                }
            }
        }
    }
}

TEST_F(PosixFileSystemTest, CopiesWhereFilesWithoutANameAreNotAvailable) {
    WriteFile(medium / "a.txt", "new a");
    WriteFile(medium / "b.txt", "new b");
    for (const Restriction restriction : {Restriction::kNoUnnamedFiles, Restriction::kNoLinking}) {
        SCOPED_TRACE(NameOf(restriction));
        WriteFile(target / "b.txt", "old b");
        const auto exit = testing::RunInChild([&] {
            if (!Restrict(restriction)) return kCannotRestrict;
            const bool copied = Copy("D:\\a.txt", "C:\\Sub\\a.txt") && Copy("D:\\b.txt", "C:\\B.TXT") &&
                                Copy("D:\\a.txt", "C:\\Sub\\c.txt");
            // Where linking fails, the copies have gone over to named temporary files.
            const bool expected = restriction != Restriction::kNoLinking || !UnnamedFilesUsable();
            return copied && expected ? 0 : 1;
        });
        if (exit == kCannotRestrict) GTEST_SKIP() << "cannot restrict the child process here";
        EXPECT_EQ(0, exit);
        EXPECT_EQ("new a", ReadFile(target / "Sub/a.txt"));
        EXPECT_EQ("new a", ReadFile(target / "Sub/c.txt"));
        EXPECT_EQ("new b", ReadFile(target / "b.txt"));
        EXPECT_EQ((std::vector<std::string>{"Sub", "b.txt"}), Names(target.Path()));
        EXPECT_EQ((std::vector<std::string>{"a.txt", "c.txt"}), Names(target / "Sub"));
        ASSERT_EQ(0, std::system(("rm -rf '" + target / "Sub" + "'").c_str()));
    }
}

TEST_F(PosixFileSystemTest, CopiesIntoADirectoryThatWasRemovedOrReplacedMeanwhile) {
    WriteFile(medium / "a.txt", "a");
    ASSERT_TRUE(fs.MakeDirectory("C:\\Dir"));
    ASSERT_TRUE(Copy("D:\\a.txt", "C:\\Dir\\one.txt"));

    // Someone else removes the directory: it is made again.
    ASSERT_EQ(0, unlink((target / "Dir/one.txt").c_str()));
    ASSERT_EQ(0, rmdir((target / "Dir").c_str()));
    ASSERT_TRUE(Copy("D:\\a.txt", "C:\\Dir\\two.txt"));
    EXPECT_EQ((std::vector<std::string>{"two.txt"}), Names(target / "Dir"));

    // Someone else puts another directory in its place, named in other letters: the copy
    // goes there, as the name is looked up again.
    ASSERT_EQ(0, unlink((target / "Dir/two.txt").c_str()));
    ASSERT_EQ(0, rmdir((target / "Dir").c_str()));
    ASSERT_EQ(0, mkdir((target / "DIR").c_str(), 0755));
    ASSERT_TRUE(Copy("D:\\a.txt", "C:\\Dir\\three.txt"));
    ASSERT_TRUE(fs.MakeDirectory("C:\\Dir\\Sub"));
    EXPECT_EQ((std::vector<std::string>{"DIR"}), Names(target.Path()));
    EXPECT_EQ((std::vector<std::string>{"Sub", "three.txt"}), Names(target / "DIR"));

    // A directory made in a parent that was removed and made again meanwhile.
    ASSERT_EQ(0, std::system(("rm -rf '" + target / "DIR" + "'").c_str()));
    ASSERT_EQ(0, mkdir((target / "DIR").c_str(), 0755));
    EXPECT_TRUE(fs.MakeDirectory("C:\\Dir\\Sub"));
    EXPECT_EQ((std::vector<std::string>{"Sub"}), Names(target / "DIR"));
}

TEST_F(PosixFileSystemTest, ReplacesACaseTwinMadeBySomeoneElseOnceTheKeptNamesAreOld) {
    // Names kept for a directory being written into are read again after a while; here
    // at once.
    const auto period = WritingTrustPeriod();
    SetWritingTrustPeriod(std::chrono::steady_clock::duration::zero());
    WriteFile(medium / "one.txt", "one");
    WriteFile(medium / "two.txt", "two");
    ASSERT_TRUE(fs.MakeDirectory("C:\\Dir"));
    ASSERT_TRUE(Copy("D:\\one.txt", "C:\\Dir\\one.txt"));
    WriteFile(target / "Dir/TWIN.TXT", "someone else's");
    const bool copied = Copy("D:\\two.txt", "C:\\Dir\\twin.txt");
    SetWritingTrustPeriod(period);
    ASSERT_TRUE(copied);
    EXPECT_EQ((std::vector<std::string>{"TWIN.TXT", "one.txt"}), Names(target / "Dir"));
    EXPECT_EQ("two", ReadFile(target / "Dir/TWIN.TXT"));
}

TEST_F(PosixFileSystemTest, AmongCaseTwinsReplacesTheNameAsGivenElseTheFirst) {
    ASSERT_EQ(0, mkdir((target / "Dir").c_str(), 0755));
    WriteFile(target / "Dir/name.txt", "lower");
    WriteFile(target / "Dir/NAME.TXT", "upper");
    WriteFile(medium / "one.txt", "one");
    WriteFile(medium / "two.txt", "two");
    ASSERT_TRUE(Copy("D:\\one.txt", "C:\\Dir\\name.txt"));
    EXPECT_EQ("one", ReadFile(target / "Dir/name.txt"));
    EXPECT_EQ("upper", ReadFile(target / "Dir/NAME.TXT"));
    ASSERT_TRUE(Copy("D:\\two.txt", "C:\\Dir\\Name.Txt"));
    EXPECT_EQ("two", ReadFile(target / "Dir/NAME.TXT"));  // the first in byte order
    EXPECT_EQ("one", ReadFile(target / "Dir/name.txt"));
    EXPECT_EQ((std::vector<std::string>{"NAME.TXT", "name.txt"}), Names(target / "Dir"));
}

TEST_F(PosixFileSystemTest, AReadOnlyDestinationDirectoryFailsTheCopy) {
    ASSERT_EQ(0, chmod(target.Path().c_str(), 0755));
    ASSERT_EQ(0, chmod(medium.Path().c_str(), 0755));
    ASSERT_EQ(0, mkdir((target / "ro").c_str(), 0755));
    WriteFile(target / "ro/file.txt", "old");
    ASSERT_EQ(0, chmod((target / "ro").c_str(), 0555));
    WriteFile(medium / "src.txt", "new");
    ASSERT_EQ(0, chmod((medium / "src.txt").c_str(), 0644));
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
    EXPECT_EQ(0644u, st.st_mode & 07777);
    EXPECT_EQ(1111111111, st.st_atim.tv_sec);
    EXPECT_EQ(1222222222, st.st_mtim.tv_sec);

    EXPECT_TRUE(fs.ResetAttributes("C:\\ro.txt"));  // already writable
    EXPECT_FALSE(fs.ResetAttributes("C:\\missing.txt"));
}

TEST_F(PosixFileSystemTest, ResettingAttributesRightAfterAskingWhetherTheFileExists) {
    // As the copy asks for every file: first whether it exists, then the reset.
    WriteFile(target / "a.txt", "a");
    WriteFile(target / "b.txt", "b");
    ASSERT_EQ(0, chmod((target / "a.txt").c_str(), 0444));
    ASSERT_EQ(0, chmod((target / "b.txt").c_str(), 0444));
    ASSERT_TRUE(fs.FileExists("C:\\A.TXT"));
    ASSERT_TRUE(fs.ResetAttributes("C:\\A.TXT"));
    EXPECT_EQ(0644u, Stat(target / "a.txt").st_mode & 07777);

    // Another path, or a change made by this program in between, is read afresh.
    ASSERT_TRUE(fs.FileExists("C:\\a.txt"));
    ASSERT_TRUE(fs.ResetAttributes("C:\\b.txt"));
    EXPECT_EQ(0644u, Stat(target / "b.txt").st_mode & 07777);
    WriteFile(medium / "ro.txt", "ro");
    ASSERT_EQ(0, chmod((medium / "ro.txt").c_str(), 0444));
    ASSERT_TRUE(fs.FileExists("C:\\a.txt"));  // writable now
    ASSERT_TRUE(Copy("D:\\ro.txt", "C:\\a.txt"));  // read-only again
    ASSERT_TRUE(fs.ResetAttributes("C:\\a.txt"));
    EXPECT_EQ(0644u, Stat(target / "a.txt").st_mode & 07777);
    EXPECT_EQ("ro", ReadFile(target / "a.txt"));

    EXPECT_FALSE(fs.FileExists("C:\\gone.txt"));
    EXPECT_FALSE(fs.ResetAttributes("C:\\gone.txt"));
}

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
    ASSERT_EQ(0, symlink("nowhere", (target / "dangling").c_str()));
    EXPECT_TRUE(fs.FileExists("C:\\dangling"));
}

TEST_F(PosixFileSystemTest, ReadsAWholeFileWhileHoldingItExclusively) {
    const char raw[] = "Zeile 1\r\nZeile \xE4\0Rest";
    std::string text(raw, sizeof raw - 1);
    text += std::string(40000, 'z');
    WriteFile(medium / "Dorv.txt", text);
    std::string read;
    const int other = open((medium / "Dorv.txt").c_str(), O_RDONLY);
    ASSERT_EQ(0, flock(other, LOCK_EX | LOCK_NB));
    EXPECT_EQ(ReadResult::kCannotOpen, fs.ReadWholeFile("D:\\DORV.TXT", kNoReadLimit, read));  // no second opener
    ASSERT_EQ(0, flock(other, LOCK_UN));

    EXPECT_EQ(ReadResult::kRead, fs.ReadWholeFile("D:\\DORV.TXT", kNoReadLimit, read));
    EXPECT_TRUE(read == text);
    EXPECT_EQ(0, flock(other, LOCK_EX | LOCK_NB));  // released when the read ended
    close(other);

    // A limit: the file's own length still fits, one byte less does not.
    EXPECT_EQ(ReadResult::kRead, fs.ReadWholeFile("D:\\Dorv.txt", text.size(), read));
    EXPECT_TRUE(read == text);
    EXPECT_EQ(ReadResult::kTooLarge, fs.ReadWholeFile("D:\\Dorv.txt", text.size() - 1, read));
    EXPECT_TRUE(read == text.substr(0, text.size() - 1));

    EXPECT_EQ(ReadResult::kCannotOpen, fs.ReadWholeFile("D:\\missing.txt", kNoReadLimit, read));
    ASSERT_EQ(0, mkfifo((medium / "fifo").c_str(), 0644));
    EXPECT_EQ(ReadResult::kCannotOpen, fs.ReadWholeFile("D:\\fifo", kNoReadLimit, read));
    EXPECT_EQ(ReadResult::kCannotOpen, fs.ReadWholeFile("D:\\", kNoReadLimit, read));
}

TEST_F(PosixFileSystemTest, NamesTheRunningProgramAsADosPath) {
    const std::string name = fs.ModuleFileName();
    ASSERT_GE(name.size(), 4u);
    EXPECT_EQ(':', name[1]);
    EXPECT_EQ('\\', name[2]);
    EXPECT_NE(std::string::npos, name.find("posix_tests"));
    struct stat st {};
    EXPECT_EQ(0, stat(ToHostPath(name)->c_str(), &st));
}

}  // namespace
}  // namespace setup::posix
