// Times the registering of many stocks in the Linux registry file: the registry wait box
// writes 250 to 2,000 stocks, first into a new file and then again with a new target path
// into the file that holds them all. Every stock is one key of three values; the file is
// read, merged, written and flushed once for all of them, so 2,000 stocks must take well
// under a second (the target: a quarter of a second, for each of the two runs).
//
//   registry_benchmark [WORK_DIR] [ROUNDS]
//
// WORK_DIR (default: a new directory in $TMPDIR or /tmp) receives the registry file; it is
// removed at the end, and so is the directory when the benchmark made it. The exit status
// is 1 when a target is missed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "model/SetupData.h"
#include "install/ConfigureWaitDlg.h"
#include "platform/Platform.h"
#include "platform/posix/files/PosixFileSystem.h"
#include "platform/posix/registry/RegistryFile.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::Median;
using bench::PeakKiB;
using bench::Seconds;

namespace {

const int kStockCounts[] = {250, 1000, 2000};
constexpr double kLargestTarget = 0.25;  // seconds for 2,000 stocks, per run

// One registering of every stock into the registry file at path with that target path; the
// seconds it took. Ends the benchmark when a stock fails.
double Register(const fs::path& path, int stocks, const std::string& target) {
    bench::MessageKeepingUi ui;
    setup::posix::RegistryFile registry(path);
    // The registering also looks after the stocks' records: they go beside the registry file.
    setup::posix::PosixFileSystem files;
    setup::ScopedPlatform platform(
        {.ui = &ui, .fs = &files, .registry = &registry, .records = &files, .locks = &files, .queries = &files});
    setup::CSetupData data;
    setup::g_pSetupData = &data;
    data.SetTargetPath(target.c_str());
    for (int i = 0; i < stocks; ++i) {
        auto* dataset = new setup::CDataset;
        dataset->m_strSection = "Bestand" + std::to_string(i);
        dataset->m_strShortName = "Glasora Bad " + std::to_string(i);
        dataset->m_nStockNumber = 1000 + i;
        dataset->m_bSelected = 1;
        data.m_datasets.push_back(dataset);
    }
    const auto start = Clock::now();
    setup::CConfigureWaitDlg box;
    box.DoModal();
    const double seconds = Seconds(start);
    if (!box.Failures().empty()) {
        std::fprintf(stderr, "%zu of %d stocks not registered: %s\n", box.Failures().size(), stocks,
                     box.Failures()[0].reason.c_str());
        std::exit(1);
    }
    data.DestroyDatasets();
    setup::g_pSetupData = nullptr;
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::WorkDirectory workDirectory(argc > 1 ? argv[1] : nullptr, "registry-benchmark");
    const fs::path path = workDirectory.Path() / "registry.reg";
    // Drive C: and the records' folder inside the work directory, never the user's own.
    setenv("SETUP_DRIVE_C", workDirectory.Path().c_str(), 1);
    setenv("SETUP_REGISTRY_FILE", path.c_str(), 1);
    const int rounds = bench::Rounds(argc, argv, 5);

    std::printf("%8s %14s %14s %10s\n", "stocks", "new file s", "rewritten s", "file KiB");
    double largestNew = 0;
    double largestRewritten = 0;
    for (const int stocks : kStockCounts) {
        std::vector<double> fresh;
        std::vector<double> rewritten;
        uintmax_t size = 0;
        for (int round = 0; round < rounds; ++round) {
            fs::remove(path);
            fresh.push_back(Register(path, stocks, "C:\\Dorv"));
            rewritten.push_back(Register(path, stocks, "D:\\Planung\\Dorv"));
            size = fs::file_size(path);
        }
        largestNew = Median(fresh);
        largestRewritten = Median(rewritten);
        std::printf("%8d %14.4f %14.4f %10ju\n", stocks, largestNew, largestRewritten, size / 1024);
        std::fflush(stdout);
    }
    fs::remove(path);

    const int largest = kStockCounts[std::size(kStockCounts) - 1];
    const bool fast = largestNew <= kLargestTarget && largestRewritten <= kLargestTarget;
    std::printf("%d stocks in %.3f s into a new file, %.3f s into the file holding them (target at most %.2f s) %s\n",
                largest, largestNew, largestRewritten, kLargestTarget, fast ? "met" : "MISSED");
    std::printf("peak memory: %ld KiB\n", PeakKiB());
    std::printf("%s\n", fast ? "all targets met" : "target missed");
    return fast ? 0 : 1;
}
