// Times the copy engine on the Linux file system against `cp -r` on the same trees:
// a stock of 20,000 small files (1 to 64 KiB) in 2,000 directories, and a stock of a few
// files of 256 MiB. Both copies run in the same rounds under the same conditions (nothing
// is dropped from the caches; dirty data are written out between runs, untimed), taking
// turns at going first. Prints the ratio of the median times against the targets (the
// disk of a shared machine makes single runs noisy) and the engine's peak memory.
//
//   copy_benchmark [WORK_DIR] [ROUNDS]
//
// WORK_DIR (default: a new directory in $TMPDIR or /tmp) receives the trees; they are
// removed at the end, and so is the directory when the benchmark made it.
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
#include "app/SetupData.h"
#include "install/CopyEngine.h"
#include "platform/Platform.h"
#include "platform/headless/ScriptedUi.h"
#include "platform/posix/PosixFileSystem.h"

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
    setup::headless::ScriptedUi ui;
    setup::posix::PosixFileSystem fileSystem;
    NullRegistry registry;
    setup::ScopedPlatform platform({.ui = &ui, .fs = &fileSystem, .registry = &registry});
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
    setup::CCopyEngine engine(page);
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
    const int rounds = bench::Rounds(argc, argv, 5);
    const fs::path medium = work / "medium";
    const fs::path target = work / "target";
    setenv("SETUP_DRIVE_M", medium.c_str(), 1);
    setenv("SETUP_DRIVE_T", target.c_str(), 1);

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
        std::vector<double> engine, cp;
    };
    Stock stocks[] = {{"Klein", smallFiles, kSmallTarget, {}, {}}, {"Gross", largeFiles, kLargeTarget, {}, {}}};
    for (int round = 1; round <= rounds; ++round) {
        for (Stock& stock : stocks) {
            const std::string run = std::string(stock.name) + std::to_string(round);
            double engine = 0, cp = 0;
            // Alternate who goes first, so neither always meets the other's write-back.
            for (int turn = 0; turn < 2; ++turn) {
                if ((turn == 0) == (round % 2 == 1)) {
                    engine = TimeEngine(stock.name, stock.files, "engine" + run);
                    fs::remove_all(target / ("engine" + run));
                } else {
                    cp = TimeCp(medium / "Dorv" / stock.name, target / ("cp" + run) / stock.name);
                    fs::remove_all(target / ("cp" + run));
                }
                Settle();
            }
            stock.engine.push_back(engine);
            stock.cp.push_back(cp);
            std::printf("round %d %-5s engine %7.3f s   cp -r %7.3f s   ratio %.3f\n", round, stock.name, engine, cp,
                        engine / cp);
            std::fflush(stdout);
        }
    }

    bool met = true;
    for (const Stock& stock : stocks) {
        const double engine = Median(stock.engine);
        const double cp = Median(stock.cp);
        const double ratio = engine / cp;
        const bool ok = ratio <= stock.target;
        met = met && ok;
        std::printf("%-5s (%d files): median of %d rounds: engine %.3f s, cp -r %.3f s: ratio %.3f (target %.2f) %s\n",
                    stock.name, stock.files, rounds, engine, cp, ratio, stock.target, ok ? "met" : "MISSED");
    }
    std::printf("peak memory: %ld KiB before copying, %ld KiB after all copies\n", baselineKiB, PeakKiB());
    std::printf("%s\n", met ? "all targets met" : "target missed");

    fs::remove_all(medium);
    fs::remove_all(target);
    return 0;
}
