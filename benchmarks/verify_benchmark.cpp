// Times the comparison of an installed stock with its medium (what a verify does for each
// stock) against `diff -rq` of the same two trees: a stock of 35,000 small files (1 to 64
// KiB) in 3,500 directories, installed by the copy engine. Every round runs the two in
// the order A B B A and compares each pair; the median of the per-pair ratios is reported
// with its minimum and maximum. The page cache is warm, as after the copy.
//
// Also counts the bytes each reads (rchar of /proc/self/io): the copy reads the medium once,
// the comparison reads each tree at most once, so it may read no more than the copy read
// plus the installed tree, and it reads the medium no more often than the copy does.
//
//   verify_benchmark [WORK_DIR] [ROUNDS]
//
// The exit status is 1 when a target is missed.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "install/CopyEngine.h"
#include "model/SetupData.h"
#include "platform/Platform.h"
#include "platform/posix/files/PosixFileSystem.h"
#include "upkeep/TreeComparison.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::Seconds;

namespace {

constexpr int kTopDirectories = 50;
constexpr int kSubDirectories = 70;
constexpr int kFilesPerDirectory = 10;  // 35,000 files
constexpr double kTarget = 1.2;

class Page : public setup::ICopyPage {
public:
    void SetStatusText(const std::string&) override {}
    void ProgressSetRange(int, int) override {}
    void ProgressSetStep(int) override {}
    void ProgressSetPos(int) override {}
    void ProgressStepIt() override {}
    bool AbortRequested() const override { return false; }
    setup::WindowHandle OwnerWindow() const override { return nullptr; }
};

class NullRegistry : public setup::IRegistry {
public:
    long CreateKey(const std::string&, setup::RegistryKey& key) override {
        key = this;
        return 0;
    }
    long SetValue(setup::RegistryKey, const std::string&, uint32_t, const unsigned char*, uint32_t) override { return 0; }
    long CloseKey(setup::RegistryKey) override { return 0; }
    // The benchmarks only write.
    long ReadKeyValues(const std::string&, std::vector<setup::StoredValue>&) override { return setup::kRegCannotRead; }
    long ListSubKeys(const std::string&, std::vector<std::string>&) override { return setup::kRegCannotRead; }
    long DeleteKey(const std::string&) override { return setup::kRegCannotWrite; }
};

// Bytes this process has read so far, through any call.
long long BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

uintmax_t MakeStock(const fs::path& root) {
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> kib(1, 64);
    std::vector<char> pattern(1 << 20);
    for (char& c : pattern) c = static_cast<char>(random());
    uintmax_t bytes = 0;
    int files = 0;
    for (int top = 0; top < kTopDirectories; ++top)
        for (int sub = 0; sub < kSubDirectories; ++sub) {
            char name[64];
            std::snprintf(name, sizeof name, "Gruppe%02d/Serie%02d", top, sub);
            const fs::path dir = root / name;
            fs::create_directories(dir);
            for (int i = 0; i < kFilesPerDirectory; ++i, ++files) {
                std::snprintf(name, sizeof name, "teil%05d.dat", files);
                const size_t size = static_cast<size_t>(kib(random)) * 1024;
                const size_t offset = random() % (pattern.size() - size);
                std::ofstream(dir / name, std::ios::binary).write(pattern.data() + offset, static_cast<std::streamsize>(size));
                bytes += size;
            }
        }
    return bytes;
}

double TimeDiff(const fs::path& a, const fs::path& b) {
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execlp("diff", "diff", "-rq", a.c_str(), b.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = Seconds(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "diff -rq found differences or failed\n");
        std::exit(1);
    }
    return seconds;
}

double TimeComparison(long long& bytesRead) {
    std::vector<setup::FileDifference> differences;
    const long long before = BytesRead();
    const auto start = Clock::now();
    const setup::ComparisonEnd end =
        setup::CompareTrees(*setup::Sys().fs, "M:\\Dorv\\Bench", "T:\\Dorv\\Bench", {}, differences);
    const double seconds = Seconds(start);
    bytesRead = BytesRead() - before;
    if (end != setup::ComparisonEnd::kDone || !differences.empty()) {
        std::fprintf(stderr, "the comparison found %zu differences\n", differences.size());
        std::exit(1);
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::WorkDirectory workDirectory(argc > 1 ? argv[1] : nullptr, "verify-benchmark");
    const fs::path& work = workDirectory.Path();
    const int rounds = bench::Rounds(argc, argv, 3);
    const fs::path medium = work / "medium";
    const fs::path target = work / "target";
    setenv("SETUP_DRIVE_M", medium.c_str(), 1);
    setenv("SETUP_DRIVE_T", target.c_str(), 1);
    setenv("SETUP_REGISTRY_FILE", (work / "registry.reg").c_str(), 1);

    std::printf("generating the stock in %s\n", work.c_str());
    const uintmax_t bytes = MakeStock(medium / "Dorv" / "Bench");
    std::ofstream(medium / "Dorv" / "Dorv_cbp.mdw") << "database";
    fs::create_directories(target);

    bench::MessageKeepingUi ui;
    setup::posix::PosixFileSystem fileSystem;
    NullRegistry registry;
    const setup::ScopedPlatform platform(
        {.ui = &ui, .fs = &fileSystem, .registry = &registry, .records = &fileSystem, .locks = &fileSystem, .queries = &fileSystem});
    setup::CSetupData data;
    setup::g_pSetupData = &data;
    data.m_strSourceDir = "M:\\";
    data.SetTargetPath("T:\\Dorv");
    auto* dataset = new setup::CDataset;
    dataset->m_strSection = "Bench";
    dataset->m_strShortName = "Bench";
    dataset->m_nStockNumber = 1;
    dataset->m_nFileCount = kTopDirectories * kSubDirectories * kFilesPerDirectory;
    dataset->m_bSelected = 1;
    data.m_datasets.push_back(dataset);
    Page page;
    const long long copyBefore = BytesRead();
    if (setup::CCopyEngine(page, fileSystem).CopySelectedDatasets() != setup::COPY_DONE) {
        std::fprintf(stderr, "the copy failed\n");
        return 1;
    }
    const long long copyRead = BytesRead() - copyBefore;
    data.DestroyDatasets();
    setup::g_pSetupData = nullptr;
    sync();

    long long verifyRead = 0;
    TimeComparison(verifyRead);  // untimed: both caches warm
    TimeDiff(medium / "Dorv" / "Bench", target / "Dorv" / "Bench");
    std::vector<double> ratios;
    std::vector<double> verifyTimes, diffTimes;
    for (int round = 0; round < rounds; ++round) {
        const double a1 = TimeComparison(verifyRead);
        const double b1 = TimeDiff(medium / "Dorv" / "Bench", target / "Dorv" / "Bench");
        const double b2 = TimeDiff(medium / "Dorv" / "Bench", target / "Dorv" / "Bench");
        const double a2 = TimeComparison(verifyRead);
        ratios.push_back(a1 / b1);
        ratios.push_back(a2 / b2);
        verifyTimes.insert(verifyTimes.end(), {a1, a2});
        diffTimes.insert(diffTimes.end(), {b1, b2});
    }
    const double median = bench::Median(ratios);
    std::printf("35,000 files, %.0f MiB; verify %.2f s, diff -rq %.2f s (medians)\n", bytes / 1048576.0,
                bench::Median(verifyTimes), bench::Median(diffTimes));
    std::printf("verify / diff -rq: median %.2f (min %.2f, max %.2f), target <= %.2f\n", median,
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()), kTarget);
    const long long allowed = copyRead + static_cast<long long>(bytes);
    std::printf("bytes read: copy %lld, verify %lld; allowed: the copy's reads plus the installed tree, %lld\n", copyRead,
                verifyRead, allowed);
    std::printf("peak memory %ld KiB\n", bench::PeakKiB());

    fs::remove_all(medium);
    fs::remove_all(target);
    fs::remove_all(work / "Kelvaro");
    return median <= kTarget && verifyRead <= allowed ? 0 : 1;
}
