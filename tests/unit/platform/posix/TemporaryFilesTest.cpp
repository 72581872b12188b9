// No temporary file outlives a run: a replaced file is written without a name and named
// only for its rename, and what a killed run left is removed by the next one that writes
// into the directory, never anything else.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <random>

#include "platform/posix/files/PosixFileSystem.h"
#include "platform/posix/registry/RegistryFileFormat.h"
#include "platform/posix/registry/RegistryFile.h"
#include "platform/posix/files/StaleTempFiles.h"
#include "platform/posix/files/TempFile.h"
#include "platform/posix/files/TemporaryName.h"
#include "PosixTestSupport.h"

namespace setup::posix {
namespace {

using testing::Names;
using testing::ReadFile;
using testing::ScopedEnv;
using test::TemporaryFolder;
using testing::WriteFile;

// The id of a process that has ended and been waited for.
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// The names of temporary files of this program in dir.
std::vector<std::string> TemporaryFiles(const std::string& dir) {
    std::vector<std::string> found;
    for (const std::string& name : Names(dir)) {
        if (TemporaryNameWriter(name)) found.push_back(name);
    }
    return found;
}

bool CopyFile(PosixFileSystem& fs, const std::string& from, const std::string& to) {
    return fs.CopyOneFile(from, to, nullptr);
}

TEST(TemporaryName, NamesItsWriterAndNothingElseLooksLikeIt) {
    const std::string own = TemporaryName("/ziel/Norholz/Küche.dat");
    ASSERT_EQ(0u, own.rfind("/ziel/Norholz/.Küche.dat.", 0));
    const std::string leaf = own.substr(own.find_last_of('/') + 1);
    const std::string longName(300, 'l');
    const std::string cut = TemporaryName(longName);
    struct Case {
        std::string name;
        std::optional<pid_t> writer;
    } const cases[] = {
        {leaf, getpid()},
        {cut, getpid()},
        {TemporaryName("registry.reg"), getpid()},
        {".registry.reg.4711.0.3b9ac9ff.tmp", 4711},
        {".a.b.c.12.3.f.tmp", 12},
        {"registry.reg.4711.0.3b9ac9ff.tmp", std::nullopt},   // not hidden
        {".registry.reg.4711.0.3b9ac9ff.TMP", std::nullopt},  // another ending
        {".registry.reg.4711.0.3b9ac9ff.tmp~", std::nullopt},
        {".4711.0.3b9ac9ff.tmp", std::nullopt},               // no name before the id
        {".x.04711.0.3b9ac9ff.tmp", std::nullopt},            // a leading zero
        {".x.4711.0.3B9AC9FF.tmp", std::nullopt},             // capital hex digits
        {".x.4711.0.123456789.tmp", std::nullopt},            // nine hex digits
        {".x.4711..3b9ac9ff.tmp", std::nullopt},
        {".x.-4711.0.3b9ac9ff.tmp", std::nullopt},
        {".x.99999999999.0.1.tmp", std::nullopt},             // no process id
        {".x.4711.0.tmp", std::nullopt},
        {".Tonhagen.lock", std::nullopt},
        {"." + std::string(170, 'n') + ".4711.0.1.tmp", std::nullopt},  // a name longer than kept
    };
    for (const Case& c : cases) EXPECT_EQ(c.writer, TemporaryNameWriter(c.name)) << c.name;
}

TEST(StaleTemporaryFiles, AreTheirWritersOnlyWhenTheWriterRunsAndStartedBefore) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const timespec longAgo{1000, 0};  // before this machine started
    struct Case {
        const char* title;
        pid_t pid;
        timespec changed;
        bool gone;
    } const cases[] = {
        {"this process", getpid(), now, false},
        {"this process, a file older than it", getpid(), longAgo, false},
        {"a process that has ended", EndedProcess(), now, true},
        {"a running process that started before the file", 1, now, false},
        {"a running process that started after the file", 1, longAgo, true},
        {"no process id", 0, longAgo, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.gone, WriterHasGone(c.pid, c.changed)) << c.title;
}

// Files a killed run may have left, and files that only look alike; which of them the
// next run that writes into their directory removes.
struct Planted {
    std::string name;
    bool removed;
};

std::vector<Planted> Plant(const std::string& dir, const std::string& destination) {
    const pid_t ended = EndedProcess();
    const std::string dead = "." + destination + "." + std::to_string(ended) + ".0.1f.tmp";
    std::vector<Planted> planted = {
        {dead, true},
        {"." + destination + "." + std::to_string(ended) + ".7.ab.tmp", true},
        {"." + destination + "." + std::to_string(getpid()) + ".0.1f.tmp", false},  // this run's own
        {"." + destination + ".1.0.1f.tmp", false},  // a running process that started before
        {destination + "." + std::to_string(ended) + ".0.1f.tmp", false},  // not hidden
        {"." + destination + "." + std::to_string(ended) + ".0.1f.tmp.bak", false},
    };
    for (const Planted& p : planted) WriteFile(dir + "/" + p.name, "alt");
    // Named alike, but not a file of its own: a directory, a link, a second name of a file.
    const std::string asDirectory = ".Ordner." + std::to_string(ended) + ".0.1.tmp";
    const std::string asLink = ".Verweis." + std::to_string(ended) + ".0.1.tmp";
    const std::string asSecondName = ".Zweitname." + std::to_string(ended) + ".0.1.tmp";
    mkdir((dir + "/" + asDirectory).c_str(), 0755);
    symlink(dead.c_str(), (dir + "/" + asLink).c_str());
    link((dir + "/" + planted[1].name).c_str(), (dir + "/" + asSecondName).c_str());
    planted[1].removed = false;  // it has a second name now
    planted.push_back({asDirectory, false});
    planted.push_back({asLink, false});
    planted.push_back({asSecondName, false});
    if (geteuid() == 0) {
        // Someone else's file: never ours to remove.
        const std::string others = ".Fremd." + std::to_string(ended) + ".0.1.tmp";
        WriteFile(dir + "/" + others, "fremd");
        EXPECT_EQ(0, chown((dir + "/" + others).c_str(), 65534, 65534));
        planted.push_back({others, false});
    }
    return planted;
}

void ExpectSwept(const std::string& dir, const std::vector<Planted>& planted) {
    for (const Planted& p : planted) EXPECT_NE(p.removed, testing::Exists(dir + "/" + p.name)) << p.name;
}

TEST(StaleTemporaryFiles, AreRemovedBeforeTheFirstCopyIntoTheirDirectory) {
    TemporaryFolder medium;
    TemporaryFolder target;
    ScopedEnv driveC("SETUP_DRIVE_C", target.Path());
    ScopedEnv driveD("SETUP_DRIVE_D", medium.Path());
    WriteFile(medium / "teil.dat", "neu");
    ASSERT_EQ(0, mkdir((target / "Glasora").c_str(), 0755));
    const auto planted = Plant(target / "Glasora", "teil.dat");

    PosixFileSystem fs;
    ASSERT_TRUE(CopyFile(fs, "D:\\teil.dat", "C:\\Glasora\\teil.dat"));
    EXPECT_EQ("neu", ReadFile(target / "Glasora/teil.dat"));
    ExpectSwept(target / "Glasora", planted);
}

TEST(StaleTemporaryFiles, AreRemovedBeforeTheFirstRegistryWriteIntoTheirDirectory) {
    TemporaryFolder dir;
    const auto planted = Plant(dir.Path(), "registry.reg");
    RegistryFile registry(dir / "registry.reg");
    RegistryKey key = nullptr;
    ASSERT_EQ(kRegOk, registry.CreateKey("SOFTWARE\\Kelvaro\\Version 2.0\\Glasora", key));
    ASSERT_EQ(kRegOk, registry.CloseKey(key));
    EXPECT_NE(std::string::npos, ReadFile(dir / "registry.reg").find("Glasora"));
    ExpectSwept(dir.Path(), planted);
}

// What only looks dead stays: a file whose writer holds its lock (a writer on another host
// has a process id that means nothing here), and, in the registry file's folder, which may
// be the user's home, a file named like a temporary file of anything but the registry file.
TEST(StaleTemporaryFiles, OnlyFilesProvenDeadAreRemoved) {
    TemporaryFolder dir;
    const std::string ended = std::to_string(EndedProcess());
    struct Case {
        std::string name;
        bool locked;
        bool removed;
    } const cases[] = {
        {".registry.reg." + ended + ".0.1f.tmp", false, true},
        {".registry.reg." + ended + ".1.2e.tmp", true, false},         // its writer is alive elsewhere
        {".notizen.txt." + ended + ".0.1f.tmp", false, false},         // the user's, or another program's
        {".registry.reg.bak." + ended + ".0.1f.tmp", false, false},    // of another file
        {".Registry.reg." + ended + ".0.1f.tmp", false, false},        // of another file, too
    };
    std::vector<int> locks;
    for (const Case& c : cases) {
        WriteFile(dir / c.name, "alt");
        if (!c.locked) continue;
        // A lock of another open file description, as a writer of another process has it.
        const int fd = open((dir / c.name).c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ASSERT_EQ(0, fcntl(fd, F_OFD_SETLK, &lock));
        locks.push_back(fd);
    }
    RegistryFile registry(dir / "registry.reg");
    RegistryKey key = nullptr;
    ASSERT_EQ(kRegOk, registry.CreateKey("SOFTWARE\\Kelvaro\\Version 2.0\\Glasora", key));
    ASSERT_EQ(kRegOk, registry.CloseKey(key));
    for (const Case& c : cases) EXPECT_NE(c.removed, testing::Exists(dir / c.name)) << c.name;
    for (const int fd : locks) close(fd);
}

// A writer's own temporary file is locked from its making until it has its name, so that
// the cleaner of another run can never take it for a dead one.
TEST(TempFile, HoldsALockUntilTheFileHasItsName) {
    TemporaryFolder dir;
    WriteFile(dir / "ziel.dat", "alt");
    TempFile out;
    ASSERT_TRUE(out.Create(dir / "ziel.dat", 0644));
    const auto locked = [&] {
        struct flock probe {};
        probe.l_type = F_RDLCK;
        probe.l_whence = SEEK_SET;
        const int fd = open(("/proc/self/fd/" + std::to_string(out.Fd())).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool busy = fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        close(fd);
        return busy;
    };
    EXPECT_TRUE(locked());
    ASSERT_TRUE(WriteAll(out.Fd(), "neu", 3));
    ASSERT_TRUE(out.Commit(TempFile::Durability::kNone));
    EXPECT_EQ("neu", ReadFile(dir / "ziel.dat"));
    EXPECT_EQ(std::vector<std::string>{}, TemporaryFiles(dir.Path()));
}

// When a child process that runs work over and over is killed: at a random moment once it
// has been at it for a while, or the moment a temporary file name appears in a directory.
struct KillAt {
    std::mt19937* random = nullptr;  // a random moment
    std::string directory;           // else the first temporary name there
};

// Waits for a temporary file name to appear in the watched directory; false after a long
// while without one.
bool AwaitTemporaryName(int watch) {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        pollfd ready{watch, POLLIN, 0};
        if (poll(&ready, 1, 20000) != 1) return false;
        const ssize_t n = read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && TemporaryNameWriter(event->name)) return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

void KillWhileWorking(const std::function<void()>& work, const KillAt& when) {
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        work();
        write(ready[1], "x", 1);
        for (;;) work();
    }
    close(ready[1]);
    char byte;
    ASSERT_EQ(1, read(ready[0], &byte, 1));
    close(ready[0]);
    const int watch = inotify_init1(IN_CLOEXEC);
    if (!when.random) inotify_add_watch(watch, when.directory.c_str(), IN_CREATE | IN_MOVED_TO);
    if (when.random) {
        std::uniform_int_distribution<int> microseconds(0, 30000);
        usleep(static_cast<useconds_t>(microseconds(*when.random)));
    } else {
        EXPECT_TRUE(AwaitTemporaryName(watch)) << "no temporary file seen";
    }
    kill(child, SIGKILL);
    close(watch);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status));
}

constexpr int kKills = 12;

TEST(StaleTemporaryFiles, NoneIsLeftAfterAKilledReplaceAndTheNextRun) {
    TemporaryFolder medium;
    TemporaryFolder target;
    ScopedEnv driveC("SETUP_DRIVE_C", target.Path());
    ScopedEnv driveD("SETUP_DRIVE_D", medium.Path());
    const std::string content(4 << 20, 'n');
    WriteFile(medium / "gross.dat", content);
    WriteFile(medium / "klein.dat", "k");
    ASSERT_EQ(0, mkdir((target / "Tonhagen").c_str(), 0755));
    WriteFile(target / "Tonhagen/gross.dat", "alt");
    std::mt19937 random(std::random_device{}());
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // Every other kill comes the moment a temporary name appears.
        const KillAt when = kill % 2 ? KillAt{&random, ""} : KillAt{nullptr, target / "Tonhagen"};
        KillWhileWorking([] {
            PosixFileSystem fs;
            CopyFile(fs, "D:\\gross.dat", "C:\\Tonhagen\\gross.dat");
        }, when);
        const std::string left = ReadFile(target / "Tonhagen/gross.dat");
        EXPECT_TRUE(left == "alt" || left == content) << left.size() << " bytes";
        // The next run, a process of its own, copies another file into the directory.
        const auto next = testing::RunInChild([] {
            PosixFileSystem fs;
            return CopyFile(fs, "D:\\klein.dat", "C:\\Tonhagen\\klein.dat") ? 0 : 1;
        });
        EXPECT_EQ(0, next);
        EXPECT_EQ(std::vector<std::string>{}, TemporaryFiles(target / "Tonhagen"));
    }
}

TEST(StaleTemporaryFiles, NoneIsLeftAfterAKilledRegistryWriteAndTheNextRun) {
    TemporaryFolder dir;
    const std::string path = dir / "registry.reg";
    // A large file, so that writing it takes a while.
    std::string before = "REGEDIT4\r\n";
    for (int i = 0; i < 2000; ++i) {
        before += "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Bestand" + std::to_string(i) +
                  "]\r\n\"Pfad\"=\"C:\\\\Dorv\\\\" + std::string(200, 'x') + "\"\r\n";
    }
    WriteFile(path, before);
    ASSERT_TRUE(IsRegFile(before));
    std::mt19937 random(std::random_device{}());
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const KillAt when = kill % 2 ? KillAt{&random, ""} : KillAt{nullptr, dir.Path()};
        KillWhileWorking([&] {
            RegistryFile registry(path);
            RegistryKey key = nullptr;
            registry.CreateKey("SOFTWARE\\Kelvaro\\Version 2.0\\Glasora", key);
            // A new number every time: an identical write leaves the file untouched.
            static uint32_t number = 17;
            ++number;
            registry.SetValue(key, "Bestandsnummer", kRegDword, reinterpret_cast<const unsigned char*>(&number), 4);
            registry.CloseKey(key);
        }, when);
        const auto next = testing::RunInChild([&] {
            RegistryFile registry(path);
            RegistryKey key = nullptr;
            return registry.CreateKey("SOFTWARE\\Kelvaro\\Version 2.0\\Norholz", key) == kRegOk &&
                           registry.CloseKey(key) == kRegOk
                       ? 0
                       : 1;
        });
        EXPECT_EQ(0, next);
        EXPECT_EQ(std::vector<std::string>{}, TemporaryFiles(dir.Path()));
        const std::string after = ReadFile(path);
        EXPECT_TRUE(IsRegFile(after));
        EXPECT_EQ(0u, after.rfind(before.substr(0, before.size() - 2), 0));  // every earlier key kept
    }
}

}  // namespace
}  // namespace setup::posix
