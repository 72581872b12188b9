// The posix backend's operations for looking after installed stocks: folder identity, the
// trust in a record file, REG_EXPAND_SZ texts and the machine-wide lock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/files/PosixFileSystem.h"
#include "PosixTestSupport.h"

namespace setup::posix {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteFile;

class StockSupportTest : public ::testing::Test {
protected:
    std::string Dos(const std::string& host) const { return "Z:" + Backslashed(host); }
    static std::string Backslashed(std::string path) {
        for (char& c : path)
            if (c == '/') c = '\\';
        return path;
    }

    TempDir dir;
    ScopedEnv registry{"SETUP_REGISTRY_FILE", (dir / "registry.reg").c_str()};
    PosixFileSystem fs;
};

TEST_F(StockSupportTest, AFolderIsKnownByItsIdentityWhateverPathLeadsThere) {
    mkdir((dir / "a").c_str(), 0755);
    mkdir((dir / "b").c_str(), 0755);
    symlink((dir / "a").c_str(), (dir / "link").c_str());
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
    EXPECT_FALSE(fs.IdentifyFolder(Dos(dir / "file"), a));
    EXPECT_FALSE(fs.IdentifyFolder(Dos(dir / "missing"), a));
}

TEST_F(StockSupportTest, ARecordWritableByOthersOrALinkIsNotTrusted) {
    WriteFile(dir / "own.txt", "x");
    chmod((dir / "own.txt").c_str(), 0644);
    EXPECT_TRUE(fs.IsTrustedRecordFile(Dos(dir / "own.txt")));
    for (mode_t mode : {0664, 0646}) {
        chmod((dir / "own.txt").c_str(), mode);
        EXPECT_FALSE(fs.IsTrustedRecordFile(Dos(dir / "own.txt"))) << std::oct << mode;
    }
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
    EXPECT_FALSE(fs.ExpandVariables("C:\\50%", expanded));
    EXPECT_TRUE(fs.ExpandVariables("C:\\ohne", expanded));
    EXPECT_EQ("C:\\ohne", expanded);
}

TEST_F(StockSupportTest, TheMachineWideLockIsHeldOnceAndItsFileGoesWithIt) {
    const std::string lockFile = dir / "registry.reg.bestaende.lock";
    {
        std::unique_ptr<IMachineLock> first = fs.LockStocks(0);
        ASSERT_TRUE(first);
        EXPECT_EQ(0, access(lockFile.c_str(), F_OK));
        EXPECT_FALSE(fs.LockStocks(300));  // a second holder waits, then gives up
    }
    EXPECT_NE(0, access(lockFile.c_str(), F_OK));
    EXPECT_TRUE(fs.LockStocks(0));
    // Never through a link planted at the lock file's name.
    symlink((dir / "elsewhere").c_str(), lockFile.c_str());
    EXPECT_FALSE(fs.LockStocks(0));
    EXPECT_NE(0, access((dir / "elsewhere").c_str(), F_OK));
}

TEST_F(StockSupportTest, TheRecordsFolderIsWritableByItsOwnerAlone) {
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
