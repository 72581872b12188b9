// Times the dataset size scan on the Linux file system against `du -s -B1 --apparent-size`
// on the same tree: a stock of 20,000 files in 2,000 directories. Both run in the same
// rounds with a warm cache; the medians are compared. Also shows that the scan's peak
// memory does not grow with the number of files: a tree of a tenth of the size is scanned
// first, and the peak after it is compared with the peak after the full tree.
//
//   scan_benchmark [WORK_DIR] [ROUNDS]
//
// WORK_DIR (default: a new directory in $TMPDIR or /tmp) receives the trees; they are
// removed at the end, and so is the directory when the benchmark made it. The exit status
// is 1 when the time ratio misses its target.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "drive/ScanDatasetSize.h"
#include "model/SetupData.h"
#include "platform/Platform.h"
#include "platform/posix/dospath/DosPath.h"
#include "platform/posix/files/PosixFileSystem.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::Median;
using bench::PeakKiB;
using bench::Seconds;

namespace {

constexpr int kTopDirectories = 40;
constexpr int kSubDirectories = 50;     // per top directory: 2,000 leaf directories
constexpr int kFilesPerDirectory = 10;  // 20,000 files
constexpr int kSmallTopDirectories = 4;  // the tenth for the memory comparison
constexpr double kTarget = 1.2;
constexpr int32_t kClusterSize = 4096;

struct Tree {
    fs::path root;
    int files = 0;
    uint64_t bytes = 0;
};

// Files of 0 to 64 KiB; their length is all the scan and du look at, so they are made
// sparse, which keeps the tree quick to make and small on the disk.
Tree MakeTree(const fs::path& root, int topDirectories) {
    Tree tree{root};
    std::mt19937 random(20260101);
    std::uniform_int_distribution<int> length(0, 64 * 1024);
    for (int top = 0; top < topDirectories; ++top)
        for (int sub = 0; sub < kSubDirectories; ++sub) {
            char name[64];
            std::snprintf(name, sizeof name, "Gruppe%02d/Serie%02d", top, sub);
            const fs::path dir = root / name;
            fs::create_directories(dir);
            for (int i = 0; i < kFilesPerDirectory; ++i, ++tree.files) {
                std::snprintf(name, sizeof name, "teil%05d.dat", tree.files);
                const int fd = open((dir / name).c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
                const int size = length(random);
                if (fd < 0 || ftruncate(fd, size) != 0) {
                    std::fprintf(stderr, "cannot make %s\n", (dir / name).c_str());
                    std::exit(1);
                }
                close(fd);
                tree.bytes += static_cast<uint64_t>(size);
            }
        }
    return tree;
}




// Runs du on the tree; returns its time and the bytes it reports.
double TimeDu(const Tree& tree, uint64_t& bytes) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::exit(1);
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execlp("du", "du", "-s", "-B1", "--apparent-size", tree.root.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = Seconds(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "du failed\n");
        std::exit(1);
    }
    bytes = std::strtoull(output.c_str(), nullptr, 10);
    return seconds;
}

// One scan of the tree with the program's own code, checked against what was made.
double TimeScan(setup::CSetupData& data, const Tree& tree) {
    const std::string pattern = setup::posix::ToDosPath(tree.root.string()) + "\\*.*";
    int64_t size = 0;
    int32_t count = 0;
    const auto start = Clock::now();
    const bool found = ScanDatasetSize(data, pattern, size, count);
    const double seconds = Seconds(start);
    if (!found || count != tree.files || size < static_cast<int64_t>(tree.bytes)) {
        std::fprintf(stderr, "scan of %s went wrong: %d of %d files, %lld bytes\n", pattern.c_str(), count,
                     tree.files, static_cast<long long>(size));
        std::exit(1);
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::WorkDirectory workDirectory(argc > 1 ? argv[1] : nullptr, "scan-benchmark");
    const fs::path& work = workDirectory.Path();
    const int rounds = bench::Rounds(argc, argv, 7);

    std::printf("making the trees in %s ...\n", work.c_str());
    const Tree small = MakeTree(work / "klein", kSmallTopDirectories);
    const Tree medium = MakeTree(work / "Bestand", kTopDirectories);
    std::printf("tree: %d files in %d directories, %llu bytes\n", medium.files, kTopDirectories * (kSubDirectories + 1),
                static_cast<unsigned long long>(medium.bytes));

    setup::posix::PosixFileSystem fileSystem;
    setup::ScopedPlatform platform(
        {.fs = &fileSystem, .records = &fileSystem, .locks = &fileSystem, .queries = &fileSystem});
    setup::CSetupData data;
    data.m_nClusterSize = kClusterSize;

    // Memory: the peak after scanning a tenth of the tree, then after the whole tree.
    TimeScan(data, small);
    const long peakSmall = PeakKiB();
    TimeScan(data, medium);  // also warms the cache for both contenders
    const long peakMedium = PeakKiB();
    uint64_t duBytes = 0;
    TimeDu(medium, duBytes);

    std::vector<double> scanTimes, duTimes;
    for (int round = 0; round < rounds; ++round) {
        scanTimes.push_back(TimeScan(data, medium));
        duTimes.push_back(TimeDu(medium, duBytes));
    }
    const double scan = Median(scanTimes);
    const double du = Median(duTimes);
    const double ratio = scan / du;
    const long peakEnd = PeakKiB();

    std::printf("du reports %llu bytes: the files' %llu and the directories' own sizes\n",
                static_cast<unsigned long long>(duBytes), static_cast<unsigned long long>(medium.bytes));
    std::printf("rounds:           %d (medians)\n", rounds);
    std::printf("size scan:        %.1f ms\n", scan * 1000);
    std::printf("du:               %.1f ms\n", du * 1000);
    std::printf("ratio scan / du:  %.2f (target <= %.2f) %s\n", ratio, kTarget, ratio <= kTarget ? "met" : "MISSED");
    std::printf("peak memory:      %ld KiB after %d files, %ld KiB after %d files, %ld KiB at the end\n", peakSmall,
                small.files, peakMedium, medium.files, peakEnd);

    fs::remove_all(small.root);
    fs::remove_all(medium.root);
    return ratio <= kTarget ? 0 : 1;
}
