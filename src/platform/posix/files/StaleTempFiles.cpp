#include "platform/posix/files/StaleTempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "platform/posix/files/FileLock.h"
#include "platform/posix/files/TemporaryName.h"

namespace setup::posix {
namespace {

// A process start time is known to the clock tick (at most a hundredth of a second) and
// the clocks are compared through the present; a process counts as started after a file
// only when it started this much later.
constexpr double kMargin = 1.0;

std::mutex g_mutex;
std::unordered_set<std::string> g_seen;  // directories swept or made in this run

// Marks dir as seen; false when it was seen before.
bool FirstTime(const std::string& dir) {
    std::lock_guard lock(g_mutex);
    return g_seen.insert(dir).second;
}

double Seconds(const timespec& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9; }

// When the process started, in seconds since the machine started; nothing when unknown.
std::optional<double> StartSinceBoot(pid_t pid) {
    char path[48];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", static_cast<long>(pid));
    FILE* file = std::fopen(path, "re");
    if (!file) return std::nullopt;
    char line[1024];
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    if (!read) return std::nullopt;
    // The name in parentheses may hold anything; the fields follow the last ')'. The start
    // time is field 22, the 20th after the name.
    const std::string_view text(line);
    const size_t close = text.find_last_of(')');
    if (close == std::string_view::npos) return std::nullopt;
    const char* field = line + close + 1;
    for (int i = 0; i < 19; ++i) {
        field = std::strchr(field + 1, ' ');
        if (!field) return std::nullopt;
    }
    char* end = nullptr;
    const unsigned long long ticks = std::strtoull(field + 1, &end, 10);
    const long perSecond = sysconf(_SC_CLK_TCK);
    if (end == field + 1 || perSecond <= 0) return std::nullopt;
    return static_cast<double>(ticks) / static_cast<double>(perSecond);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the file of that name in the directory when it is proven dead: a regular file of
// this user with no other name, whose writer has gone by its name, and on which no one
// holds a lock (a writer holds one as long as the file lives, TempFile.h). The check holds
// a lock of its own until the file is removed, so that no writer can take the file
// meanwhile; a writer that finds its new file removed before it got its lock makes another.
void RemoveIfDead(int dirFd, const char* name, pid_t writer) {
    struct stat named {};
    if (fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!S_ISREG(named.st_mode) || named.st_uid != geteuid() || named.st_nlink != 1) return;
    // The change time, not the modification time: a copy takes its source's
    // modification time, while making and naming the file set the change time.
    if (!WriterHasGone(writer, named.st_ctim)) return;
    const int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat opened {};
    struct stat still {};
    if (fstat(fd, &opened) == 0 && SameFile(opened, named) && LockWholeFile(fd, false, false) == LockState::kHeld &&
        fstatat(dirFd, name, &still, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(still, opened) && still.st_nlink == 1) {
        unlinkat(dirFd, name, 0);
    }
    close(fd);  // lets the lock go
}

void Sweep(int dirFd, std::string_view onlyFor) {
    const int listFd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    DIR* stream = fdopendir(listFd);
    if (!stream) {
        close(listFd);
        return;
    }
    while (const dirent* entry = readdir(stream)) {
        const auto parts = ParseTemporaryName(entry->d_name);
        if (!parts) continue;
        if (!onlyFor.empty() && parts->destination != TemporaryNameKeptPart(onlyFor)) continue;
        RemoveIfDead(dirFd, entry->d_name, parts->writer);
    }
    closedir(stream);
}

}  // namespace

bool WriterHasGone(pid_t pid, const timespec& changed) {
    if (pid <= 0) return false;
    if (pid == getpid()) return false;  // this run started before anything it wrote
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    // A process of that id runs: the file is its own unless it started after the change.
    const auto started = StartSinceBoot(pid);
    if (!started) return false;
    timespec realNow{};
    timespec bootNow{};
    if (clock_gettime(CLOCK_REALTIME, &realNow) != 0 || clock_gettime(CLOCK_BOOTTIME, &bootNow) != 0) return false;
    const double changedSinceBoot = Seconds(changed) - (Seconds(realNow) - Seconds(bootNow));
    return *started > changedSinceBoot + kMargin;
}

void RemoveStaleTemporaryFiles(const std::string& dir, int dirFd, std::string_view onlyFor) {
    if (!FirstTime(onlyFor.empty() ? dir : dir + '\0' + std::string(onlyFor))) return;
    if (dirFd >= 0) {
        Sweep(dirFd, onlyFor);
        return;
    }
    const int fd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    Sweep(fd, onlyFor);
    close(fd);
}

void NoteFreshDirectory(const std::string& dir) {
    std::lock_guard lock(g_mutex);
    g_seen.insert(dir);
}

}  // namespace setup::posix
