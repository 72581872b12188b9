// The size scan on real directories through the Linux file system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "drive/ScanDatasetSize.h"
#include "model/SetupData.h"
#include "platform/Platform.h"
#include "platform/posix/dospath/DosPath.h"
#include "platform/posix/files/PosixFileSystem.h"
#include "support/TemporaryFolder.h"

namespace setup {
namespace {

namespace fs = std::filesystem;

// Works in a temporary folder with the real POSIX file system. The order of the members matters:
// root is taken from folder, and platform points to files.
class ScanRealTreeTest : public testing::Test {
protected:
    test::TemporaryFolder folder{"scan-tree"};
    fs::path root = folder.Path();
    posix::PosixFileSystem files;
    ScopedPlatform platform{Platform{.fs = &files, .records = &files, .locks = &files, .queries = &files}};
    CSetupData data;
    int64_t size = 0;
    int32_t count = 0;

    void SetUp() override {
        data.m_nClusterSize = 4096;
    }

    // Creates the parent folders first, because an output stream does not create them and would
    // silently write nothing.
    void File(const fs::path& relative, size_t length) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << std::string(length, 'x');
    }
    // Without an argument the whole temporary folder is scanned. The path is converted to DOS form
    // before the pattern is added, since the scan works with backslash paths.
    bool Scan(const fs::path& relative = {}) {
        const fs::path directory = relative.empty() ? root : root / relative;
        return ScanDatasetSize(data, posix::ToDosPath(directory.string()) + "\\*.*", size, count);
    }
};

TEST_F(ScanRealTreeTest, CountsEveryFileOfANestedTree) {
    File("a.dat", 0);
    File("B/b.dat", 4095);
    File("B/C/c.dat", 4096);
    File("B/C/D/.hidden", 4097);
    File("B/C/D/ohne_punkt", 1);
    fs::create_directories(root / "B/Leer");
    EXPECT_TRUE(Scan());
    // In order of creation: lengths 0 and 4095 take one cluster, 4096 and 4097 take two, 1 takes
    // one. The hidden file and the one without a dot must both match "*.*".
    EXPECT_EQ(4096 + 4096 + 8192 + 8192 + 4096, size);
    EXPECT_EQ(5, count);
}

TEST_F(ScanRealTreeTest, EmptyAndMissingDirectories) {
    fs::create_directories(root / "Leer");
    EXPECT_TRUE(Scan("Leer"));
    EXPECT_EQ(0, size);
    EXPECT_EQ(0, count);
    EXPECT_FALSE(Scan("Fehlt"));
    EXPECT_EQ(0, size);
    EXPECT_EQ(0, count);
}

TEST_F(ScanRealTreeTest, FileOfMoreThanFourGibibytes) {
    const int fd = open((root / "gross.dat").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    const off_t length = (off_t{5} << 30) + 1;  // sparse: takes no room
    const bool made = ftruncate(fd, length) == 0;
    close(fd);
    // The descriptor is already closed here, so skipping leaves nothing open.
    if (!made) GTEST_SKIP() << "no sparse file of 5 GiB here";
    EXPECT_TRUE(Scan());
    // The length is 5 GiB plus one byte, so one more cluster is added. A length cut to 32 bits
    // would give far less.
    EXPECT_EQ((int64_t{5} << 30) + 4096, size);
    EXPECT_EQ(1, count);
}

TEST_F(ScanRealTreeTest, LinksToDirectoriesAreNotWalkedLinksToFilesAreFiles) {
    File("Bestand/a.dat", 10);
    File("Bestand/Sub/b.dat", 10);
    File("anderswo.dat", 5000);
    fs::create_directory_symlink(root / "Bestand", root / "Bestand/Sub/Schleife");  // a cycle
    fs::create_directory_symlink(root / "Bestand/Sub", root / "Bestand/Doppelt");   // the tree again
    fs::create_symlink(root / "anderswo.dat", root / "Bestand/Verweis.dat");
    fs::create_symlink(root / "nirgends", root / "Bestand/Tot.dat");  // dangling: an empty file
    EXPECT_TRUE(Scan("Bestand"));
    // The terms are a.dat, Sub/b.dat, the link to the 5000-byte file (two clusters) and the
    // dangling link (one). anderswo.dat lies outside Bestand, so it counts through its link alone.
    EXPECT_EQ(4096 + 4096 + 8192 + 4096, size);
    EXPECT_EQ(4, count);
}

}  // namespace
}  // namespace setup
