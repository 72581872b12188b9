// Times the copy engine on the Linux file system against `cp -r` on the same trees:
// a stock of 20,000 small files (1 to 64 KiB) in 2,000 directories, and a stock of a few
// files of 256 MiB. On a shared machine the first of two copies in a row tends to be the
// slower one, whichever tool makes it, so every round runs the two in the order A B B A
// (engine, cp, cp, engine) and compares each pair: the median of the per-pair ratios is
// reported with its minimum and maximum. Every copy goes to a fresh destination, removed
// afterwards; dirty data are written out between copies, untimed. Each tool copies each
// stock once, untimed, before the rounds.
//
// Two variants: warm (the medium's files in the page cache, as after the size scan) and,
// when run as root, cold (the page cache dropped before each copy, so that the medium is
// read from the disk, as by a first installation). Also prints the engine's peak memory.
//
//   copy_benchmark [WORK_DIR] [ROUNDS]
//
// WORK_DIR (default: a new directory in $TMPDIR or /tmp) receives the trees; they are
// removed at the end, and so is the directory when the benchmark made it. The exit status
// is 1 when a target is missed.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "model/SetupData.h"
#include "install/CopyEngine.h"
#include "platform/Platform.h"
#include "platform/posix/files/PosixFileSystem.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::Median;
using bench::PeakKiB;
using bench::Seconds;

namespace {

constexpr int kTopDirectories = 40;
constexpr int kSubDirectories = 50;  // per top directory: 2,000 leaf directories
constexpr int kFilesPerDirectory = 10;  // 20,000 files
constexpr int kLargeFiles = 3;
constexpr std::uintmax_t kLargeSize = 256ull << 20;
constexpr double kSmallTarget = 1.15;
constexpr double kLargeTarget = 1.05;

// The page as a screen would have it: the status line and the bar change for every file.
class HeadlessPage : public setup::ICopyPage {
public:
    void SetStatusText(const std::string& text) override { m_status = text; }
    void ProgressSetRange(int lower, int upper) override {
        m_lower = lower;
        m_upper = upper;
    }
    void ProgressSetStep(int step) override { m_step = step; }
    void ProgressSetPos(int pos) override { m_pos = pos; }
    void ProgressStepIt() override {
        m_pos += m_step;
        if (m_pos > m_upper) m_pos = m_lower;
        ++m_steps;
    }
    bool AbortRequested() const override { return false; }
    setup::WindowHandle OwnerWindow() const override { return nullptr; }
    long Steps() const { return m_steps; }

private:
    std::string m_status;
    int m_lower = 0, m_upper = 0, m_step = 0, m_pos = 0;
    long m_steps = 0;
};

// Accepts every key and value: the benchmark times the copy, not the registry file.
class NullRegistry : public setup::IRegistry {
public:
    long CreateKey(const std::string&, setup::RegistryKey& key) override {
        key = this;
        return 0;
    }
    long SetValue(setup::RegistryKey, const std::string&, uint32_t, const unsigned char*, uint32_t) override {
        return 0;
    }
    long CloseKey(setup::RegistryKey) override { return 0; }
    // The benchmarks only write.
    long ReadKeyValues(const std::string&, std::vector<setup::StoredValue>&) override { return setup::kRegCannotRead; }
    long ListSubKeys(const std::string&, std::vector<std::string>&) override { return setup::kRegCannotRead; }
    long DeleteKey(const std::string&) override { return setup::kRegCannotWrite; }
};

void WriteFile(const fs::path& path, const std::vector<char>& pattern, std::uintmax_t size, std::size_t offset) {
    std::ofstream out(path, std::ios::binary);
    while (size > 0) {
        const std::size_t start = offset % pattern.size();
        const std::size_t n = static_cast<std::size_t>(std::min<std::uintmax_t>(size, pattern.size() - start));
        out.write(pattern.data() + start, static_cast<std::streamsize>(n));
        size -= n;
        offset += n;
    }
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

int MakeSmallStock(const fs::path& root, const std::vector<char>& pattern) {
    std::mt19937 random(20260101);
    std::uniform_int_distribution<int> kib(1, 64);
    int files = 0;
    for (int top = 0; top < kTopDirectories; ++top)
        for (int sub = 0; sub < kSubDirectories; ++sub) {
            char name[64];
            std::snprintf(name, sizeof name, "Gruppe%02d/Serie%02d", top, sub);
            const fs::path dir = root / name;
            fs::create_directories(dir);
            for (int i = 0; i < kFilesPerDirectory; ++i, ++files) {
                std::snprintf(name, sizeof name, "teil%05d.dat", files);
                WriteFile(dir / name, pattern, static_cast<std::uintmax_t>(kib(random)) * 1024, random());
            }
        }
    return files;
}

int MakeLargeStock(const fs::path& root, const std::vector<char>& pattern) {
    fs::create_directories(root);
    for (int i = 0; i < kLargeFiles; ++i) WriteFile(root / ("textur" + std::to_string(i) + ".bin"), pattern, kLargeSize, i);
    return kLargeFiles;
}




void Settle() { sync(); }

// Drops the page cache (clean pages, dentries and inodes); false when not allowed.
bool DropCaches() {
    sync();
    FILE* control = std::fopen("/proc/sys/vm/drop_caches", "w");
    if (!control) return false;
    const bool dropped = std::fputs("3\n", control) >= 0;
    return std::fclose(control) == 0 && dropped;
}


double TimeCp(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execlp("cp", "cp", "-r", from.c_str(), to.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = Seconds(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "cp -r failed\n");
        std::exit(1);
    }
    return seconds;
}

// One run of the engine over one stock, onto drive T: below a fresh directory.
double TimeEngine(const std::string& stock, int files, const std::string& runName) {
    bench::MessageKeepingUi ui;
    setup::posix::PosixFileSystem fileSystem;
    NullRegistry registry;
    setup::ScopedPlatform platform(
        {.ui = &ui, .fs = &fileSystem, .registry = &registry, .records = &fileSystem, .locks = &fileSystem, .queries = &fileSystem});
    setup::CSetupData data;
    setup::g_pSetupData = &data;
    data.m_strSourceDir = "M:\\";
    fileSystem.MakeDirectory("T:\\" + runName);
    data.SetTargetPath("T:\\" + runName + "\\Dorv");
    auto* dataset = new setup::CDataset;
    dataset->m_strSection = stock;
    dataset->m_strShortName = stock;
    dataset->m_nStockNumber = 1;
    dataset->m_nFileCount = files;
    dataset->m_bSelected = 1;
    data.m_datasets.push_back(dataset);

    HeadlessPage page;
    setup::CCopyEngine engine(page, fileSystem);
    const auto start = Clock::now();
    const int code = engine.CopySelectedDatasets();
    const double seconds = Seconds(start);

    data.DestroyDatasets();
    setup::g_pSetupData = nullptr;
    if (code != setup::COPY_DONE || !ui.Messages().empty() || page.Steps() != files) {
        std::fprintf(stderr, "engine copy of %s failed: code %d, %zu messages, %ld of %d files\n", stock.c_str(), code,
                     ui.Messages().size(), page.Steps(), files);
        std::exit(1);
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::WorkDirectory workDirectory(argc > 1 ? argv[1] : nullptr, "copy-benchmark");
    const fs::path& work = workDirectory.Path();
    const int rounds = bench::Rounds(argc, argv, 3);
    const fs::path medium = work / "medium";
    const fs::path target = work / "target";
    setenv("SETUP_DRIVE_M", medium.c_str(), 1);
    setenv("SETUP_DRIVE_T", target.c_str(), 1);
    // The records of the files each copy put in place go beside a registry file of its own.
    setenv("SETUP_REGISTRY_FILE", (work / "registry.reg").c_str(), 1);

    std::printf("generating the trees in %s\n", work.c_str());
    std::vector<char> pattern(1 << 16);
    std::mt19937 random(7);
    for (char& c : pattern) c = static_cast<char>(random());
    fs::create_directories(medium / "Dorv");
    fs::create_directories(target);
    WriteFile(medium / "Dorv" / "Dorv_cbp.mdw", pattern, 20480, 0);
    const int smallFiles = MakeSmallStock(medium / "Dorv" / "Klein", pattern);
    const int largeFiles = MakeLargeStock(medium / "Dorv" / "Gross", pattern);
    Settle();
    const long baselineKiB = PeakKiB();

    struct Stock {
        const char* name;
        int files;
        double target;
    };
    const Stock stocks[] = {{"Klein", smallFiles, kSmallTarget}, {"Gross", largeFiles, kLargeTarget}};
    bool met = true;
    int copies = 0;
    for (const bool dropCaches : {false, true}) {
        if (dropCaches && !DropCaches()) {
            std::printf("cold variant left out: dropping the page cache needs root rights\n");
            continue;
        }
        const char* variant = dropCaches ? "cold" : "warm";
        for (const Stock& stock : stocks) {
            // One copy by each, untimed: the first copies after the trees were made (or the
            // variant changed) pay for settling the disk, whoever makes them.
            for (const bool isEngine : {true, false}) {
                const std::string destination = "run" + std::to_string(++copies);
                if (dropCaches) DropCaches();
                if (isEngine) TimeEngine(stock.name, stock.files, destination);
                else TimeCp(medium / "Dorv" / stock.name, target / destination / stock.name);
                fs::remove_all(target / destination);
                Settle();
            }
            std::vector<double> ratios;
            for (int round = 1; round <= rounds; ++round) {
                // A B B A: each pair's ratio, engine time over cp time.
                double engine[2] = {0, 0};
                double cp[2] = {0, 0};
                for (int turn = 0; turn < 4; ++turn) {
                    const bool isEngine = turn == 0 || turn == 3;
                    const int pair = turn / 2;
                    const std::string destination = "run" + std::to_string(++copies);
                    if (dropCaches) DropCaches();
                    if (isEngine) {
                        engine[pair] = TimeEngine(stock.name, stock.files, destination);
                    } else {
                        cp[pair] = TimeCp(medium / "Dorv" / stock.name, target / destination / stock.name);
                    }
                    fs::remove_all(target / destination);
                    Settle();
                }
                for (int pair = 0; pair < 2; ++pair) {
                    ratios.push_back(engine[pair] / cp[pair]);
                    std::printf("%s round %d pair %d %-5s engine %7.3f s   cp -r %7.3f s   ratio %.3f\n", variant, round,
                                pair + 1, stock.name, engine[pair], cp[pair], engine[pair] / cp[pair]);
                }
                std::fflush(stdout);
            }
            const double median = Median(ratios);
            const bool ok = median <= stock.target;
            met = met && ok;
            std::printf("%s %-5s (%d files): %zu pairs: ratio median %.3f, min %.3f, max %.3f (target %.2f) %s\n",
                        variant, stock.name, stock.files, ratios.size(), median,
                        *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                        stock.target, ok ? "met" : "MISSED");
            std::fflush(stdout);
        }
    }
    std::printf("peak memory: %ld KiB before copying, %ld KiB after all copies\n", baselineKiB, PeakKiB());
    std::printf("%s\n", met ? "all targets met" : "target missed");

    fs::remove_all(medium);
    fs::remove_all(target);
    fs::remove_all(work / "Kelvaro");
    return met ? 0 : 1;
}
