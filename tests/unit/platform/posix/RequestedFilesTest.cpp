// The files named on the command line: the log and the answer files. Anything that is not
// a regular file is refused at once, and an answer file replaces its target whole, beside
// any link to it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/files/PosixLogFile.h"
#include "platform/posix/files/PosixRequestedFiles.h"
#include "PosixTestSupport.h"

namespace setup::posix {
namespace {

using test::TemporaryFolder;
using State = IRequestedFiles::State;

// Entries that are no regular files; none of them may be waited on.
struct NotAFile {
    const char* what;
    std::function<std::string(const std::string& dir)> make;
};

const NotAFile kNotFiles[] = {
    {"fifo", [](const std::string& dir) { const std::string p = dir + "/fifo"; mkfifo(p.c_str(), 0600); return p; }},
    {"directory", [](const std::string& dir) { const std::string p = dir + "/ordner"; mkdir(p.c_str(), 0700); return p; }},
    {"device", [](const std::string&) { return std::string("/dev/zero"); }},
    {"device full", [](const std::string&) { return std::string("/dev/full"); }},
};

TEST(RequestedFiles, WhatIsNoRegularFileIsRefusedAtOnce) {
    TemporaryFolder dir;
    PosixRequestedFiles files;
    for (const NotAFile& kind : kNotFiles) {
        SCOPED_TRACE(kind.what);
        const std::string path = kind.make(dir.Path());
        std::string bytes = "x";
        EXPECT_EQ(State::kNotRegular, files.Read(path, 1024, bytes));
        EXPECT_TRUE(bytes.empty());
        EXPECT_FALSE(files.Replace(path, "[Setup]\r\n"));
        std::string error;
        EXPECT_EQ(nullptr, PosixLogFile::Open(path, error));
        EXPECT_NE(std::string::npos, error.find("keine Datei")) << error;
    }
    struct stat status {};
    ASSERT_EQ(0, stat((dir.Path() + "/fifo").c_str(), &status));
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST(RequestedFiles, ReadsWholeFilesUpToTheLimit) {
    TemporaryFolder dir;
    PosixRequestedFiles files;
    testing::WriteFile(dir.Path() + "/klein.ini", "[Setup]\r\n");
    testing::WriteFile(dir.Path() + "/gross.ini", std::string(2049, 'x'));
    std::string bytes;
    EXPECT_EQ(State::kRead, files.Read(dir.Path() + "/klein.ini", 9, bytes));
    EXPECT_EQ("[Setup]\r\n", bytes);
    EXPECT_EQ(State::kTooLarge, files.Read(dir.Path() + "/gross.ini", 2048, bytes));
    EXPECT_EQ(State::kMissing, files.Read(dir.Path() + "/fehlt.ini", 2048, bytes));
    EXPECT_EQ(State::kMissing, files.Read(dir.Path() + "/fehlt/a.ini", 2048, bytes));
}

TEST(RequestedFiles, ReplacesTheNameNotWhatItLeadsTo) {
    TemporaryFolder dir;
    PosixRequestedFiles files;
    const std::string other = dir.Path() + "/registry.reg";
    testing::WriteFile(other, "REGEDIT4\r\n");
    // A hard link and a symbolic link to another file: the answer file takes their names.
    const std::string hard = dir.Path() + "/hart.ini";
    const std::string soft = dir.Path() + "/weich.ini";
    ASSERT_EQ(0, link(other.c_str(), hard.c_str()));
    ASSERT_EQ(0, symlink(other.c_str(), soft.c_str()));
    for (const std::string& path : {hard, soft, dir.Path() + "/neu.ini"}) {
        ASSERT_TRUE(files.Replace(path, "[Setup]\r\nInPlace=1\r\n")) << path;
        EXPECT_EQ("[Setup]\r\nInPlace=1\r\n", testing::ReadFile(path));
        struct stat status {};
        ASSERT_EQ(0, lstat(path.c_str(), &status));
        EXPECT_TRUE(S_ISREG(status.st_mode));
    }
    EXPECT_EQ("REGEDIT4\r\n", testing::ReadFile(other));
    EXPECT_EQ(std::vector<std::string>({"hart.ini", "neu.ini", "registry.reg", "weich.ini"}), testing::Names(dir.Path()));
    EXPECT_FALSE(files.Replace(dir.Path() + "/fehlt/a.ini", "[Setup]\r\n"));
}

}  // namespace
}  // namespace setup::posix
