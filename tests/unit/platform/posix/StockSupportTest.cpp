// The posix backend's operations for looking after installed stocks: folder identity, the
// trust in a record file, REG_EXPAND_SZ texts and the machine-wide lock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/posix/files/PosixFileSystem.h"
#include "PosixTestSupport.h"

namespace setup::posix {
namespace {

using testing::ScopedEnv;
using test::TemporaryFolder;
using testing::WriteFile;

// Gives each test a temporary folder, a registry file path inside it and a file system object to
// question. Tests prepare entries through host paths and then name the same entries to fs as DOS
// paths. The members depend on their order: the folder must exist before the variable can point
// into it, and the variable is set before fs is built. The lock tests rely on that variable too,
// as they expect the lock file beside the registry file it names.
class StockSupportTest : public ::testing::Test {
protected:
    // Z: stands for the root of the host's file system, so /tmp/x/a becomes Z:\tmp\x\a.
    std::string Dos(const std::string& host) const { return "Z:" + Backslashed(host); }
    static std::string Backslashed(std::string path) {
        for (char& c : path)
            if (c == '/') c = '\\';
        return path;
    }

    TemporaryFolder dir;
    ScopedEnv registry{"SETUP_REGISTRY_FILE", (dir / "registry.reg").c_str()};
    PosixFileSystem fs;
};

TEST_F(StockSupportTest, AFolderIsKnownByItsIdentityWhateverPathLeadsThere) {
    mkdir((dir / "a").c_str(), 0755);
    mkdir((dir / "b").c_str(), 0755);
    symlink((dir / "a").c_str(), (dir / "link").c_str());
    // Gives the folder a third path: the root of drive X: is the same folder as a.
    const ScopedEnv drive("SETUP_DRIVE_X", (dir / "a").c_str());
    FolderIdentity a, viaLink, viaDrive, b;
    ASSERT_TRUE(fs.IdentifyFolder(Dos(dir / "a"), a));
    ASSERT_TRUE(fs.IdentifyFolder(Dos(dir / "link"), viaLink));
    ASSERT_TRUE(fs.IdentifyFolder("X:\\", viaDrive));
    ASSERT_TRUE(fs.IdentifyFolder(Dos(dir / "b"), b));
    EXPECT_EQ(a, viaLink);
    EXPECT_EQ(a, viaDrive);
    EXPECT_NE(a, b);
    WriteFile(dir / "file", "x");
    // These two refusals come last because they pass a as the output, which the comparisons above
    // still needed.
    EXPECT_FALSE(fs.IdentifyFolder(Dos(dir / "file"), a));
    EXPECT_FALSE(fs.IdentifyFolder(Dos(dir / "missing"), a));
}

TEST_F(StockSupportTest, ARecordWritableByOthersOrALinkIsNotTrusted) {
    WriteFile(dir / "own.txt", "x");
    chmod((dir / "own.txt").c_str(), 0644);
    EXPECT_TRUE(fs.IsTrustedRecordFile(Dos(dir / "own.txt")));
    // 0664 lets the group write and 0646 everyone else; either bit alone is enough to lose the
    // trust.
    for (mode_t mode : {0664, 0646}) {
        chmod((dir / "own.txt").c_str(), mode);
        EXPECT_FALSE(fs.IsTrustedRecordFile(Dos(dir / "own.txt"))) << std::oct << mode;
    }
    // Back to the mode that was accepted above, so that the link is the only reason left for the
    // refusal.
    chmod((dir / "own.txt").c_str(), 0644);
    symlink((dir / "own.txt").c_str(), (dir / "link.txt").c_str());
    EXPECT_FALSE(fs.IsTrustedRecordFile(Dos(dir / "link.txt")));
    EXPECT_FALSE(fs.IsTrustedRecordFile(Dos(dir / "missing.txt")));
    // Owned by another user than the one running (and not root).
    if (geteuid() == 0 && chown((dir / "own.txt").c_str(), 4242, 4242) == 0) {
        EXPECT_FALSE(fs.IsTrustedRecordFile(Dos(dir / "own.txt")));
    }
}

TEST_F(StockSupportTest, ExpandsVariablesAndRefusesUnknownOnes) {
    const ScopedEnv planung("DORV_TEST_PLANUNG", "C:\\Planung");
    std::string expanded;
    EXPECT_TRUE(fs.ExpandVariables("%DORV_TEST_PLANUNG%\\Dorv\\Glasora", expanded));
    EXPECT_EQ("C:\\Planung\\Dorv\\Glasora", expanded);
    EXPECT_FALSE(fs.ExpandVariables("%DORV_TEST_NIRGENDS%\\Glasora", expanded));
    // A percent sign without a partner is refused like an unknown variable, while a text without
    // any passes unchanged.
    EXPECT_FALSE(fs.ExpandVariables("C:\\50%", expanded));
    EXPECT_TRUE(fs.ExpandVariables("C:\\ohne", expanded));
    EXPECT_EQ("C:\\ohne", expanded);
}

TEST_F(StockSupportTest, TheMachineWideLockIsHeldOnceAndItsFileGoesWithIt) {
    const std::string lockFile = dir / "registry.reg.bestaende.lock";
    std::string refusal;
    {
        // The inner block limits the life of the lock: destroying first releases it and removes
        // the file, which the checks after the block look for.
        std::unique_ptr<IMachineLock> first = fs.LockStocks(0, refusal);
        ASSERT_TRUE(first);
        EXPECT_EQ(0, access(lockFile.c_str(), F_OK));
        // The second request comes from the same process and the same fs, so the lock has to
        // exclude its own holder as well.
        EXPECT_FALSE(fs.LockStocks(300, refusal));  // a second holder waits, then gives up
        EXPECT_EQ("", refusal) << "another run holding the lock is no refusal of the lock file";
    }
    EXPECT_NE(0, access(lockFile.c_str(), F_OK));
    EXPECT_TRUE(fs.LockStocks(0, refusal));
}

// A lock file that is no regular file is refused at once, with its name and the rule, and
// nothing is written through it.
TEST_F(StockSupportTest, ALockFileThatIsNoRegularFileIsRefusedByName) {
    const std::string lockFile = dir / "registry.reg.bestaende.lock";
    const std::string elsewhere = dir / "elsewhere";
    // The first entry is a link to nothing, which opening for writing could turn into a new file.
    // The others are a link to an existing file, a folder and a fifo.
    const std::function<void()> plants[] = {
        [&] { ASSERT_EQ(0, symlink(elsewhere.c_str(), lockFile.c_str())); },
        [&] {
            { std::ofstream(elsewhere) << "fremd"; }
            ASSERT_EQ(0, symlink(elsewhere.c_str(), lockFile.c_str()));
        },
        [&] { ASSERT_EQ(0, mkdir(lockFile.c_str(), 0755)); },
        [&] { ASSERT_EQ(0, mkfifo(lockFile.c_str(), 0644)); },
    };
    for (const auto& plant : plants) {
        // Removes the link itself and not its target, so both names are cleared before the next
        // entry is planted.
        std::filesystem::remove_all(lockFile);
        std::filesystem::remove_all(elsewhere);
        plant();
        std::string refusal;
        EXPECT_FALSE(fs.LockStocks(0, refusal));
        EXPECT_NE(std::string::npos, refusal.find(Dos(lockFile))) << refusal;
        EXPECT_NE(std::string::npos, refusal.find("keine gewöhnliche Datei")) << refusal;
        // The status of the link itself is asked for, as a link to nothing would otherwise count
        // as missing.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(lockFile))) << "the planted entry stays";
        // For the link to nothing, elsewhere must not appear at all: if it were created empty, the
        // comparison with "fremd" would fail.
        if (std::filesystem::exists(elsewhere)) {
            std::ifstream in(elsewhere);
            EXPECT_EQ("fremd", std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    std::filesystem::remove_all(lockFile);
}

TEST_F(StockSupportTest, TheRecordsFolderIsWritableByItsOwnerAlone) {
    // With a usual umask of 022, a folder requested with 0777 would also end up as 0755. Clearing
    // the mask exposes the mode that is really asked for; it applies to the whole process and is
    // put back right after the call.
    const mode_t old = umask(0);
    EXPECT_TRUE(fs.MakeRecordDirectory(Dos(dir / "Kelvaro/Dateilisten")));
    umask(old);
    struct stat st {};
    ASSERT_EQ(0, stat((dir / "Kelvaro/Dateilisten").c_str(), &st));
    EXPECT_EQ(0755u, st.st_mode & 07777);
    EXPECT_TRUE(fs.MakeRecordDirectory(Dos(dir / "Kelvaro/Dateilisten")));  // there already
}

}  // namespace
}  // namespace setup::posix
