// Times the catalogue reader (the program's reading of Setup.ini, through the Linux profile
// functions) against the number of sections: 1,000 to 10,000 stocks. The reader asks for
// the section names and then two keys of every section; the time must grow linearly with
// the sections, not with their square, and 10,000 sections must be read well within a
// second. The catalogue is dated back an hour, as the files of a medium are (a file
// changed within the last two seconds is read again on every question, see IniFileCache.h).
//
//   catalogue_benchmark [WORK_DIR] [ROUNDS]
//
// WORK_DIR (default: a new directory in $TMPDIR or /tmp) receives the catalogues; they are
// removed at the end, and so is the directory when the benchmark made it. The exit status
// is 1 when a target is missed.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "model/SetupData.h"
#include "platform/Platform.h"
#include "platform/posix/profile/IniProfileReader.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::Median;
using bench::PeakKiB;
using bench::Seconds;

namespace {

const int kSectionCounts[] = {1000, 2000, 5000, 10000};
constexpr double kLargestTarget = 0.25;  // seconds for 10,000 sections
constexpr double kGrowthTarget = 2.0;    // time per section, largest against smallest

// A catalogue of stocks named like those of real media: a section per stock with its
// short name, its number and a name the reader does not use.
void WriteCatalogue(const fs::path& path, int sections) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < sections; ++i) {
        out << "[Bestand" << i << "]\r\nKurzform=Glasora Bad " << i << "\r\nBestandsnummer=" << 1000 + i
            << "\r\nName=Glasora Bad und Küche " << i << "\r\n\r\n";
    }
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    out.close();
    const timespec anHourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    utimensat(AT_FDCWD, path.c_str(), anHourAgo, 0);
}

struct Run {
    double seconds;
    uint64_t reads;
};

// One reading of the catalogue as the program does it at start-up.
Run ReadCatalogue(int sections) {
    bench::MessageKeepingUi ui;
    setup::posix::IniProfileReader profile;
    setup::ScopedPlatform platform({.ui = &ui, .profile = &profile});
    setup::CSetupData data;
    data.m_strSourceDir = "M:\\";
    const auto start = Clock::now();
    const bool read = data.ReadSetupIni();
    const double seconds = Seconds(start);
    if (!read || static_cast<int>(data.m_datasets.size()) != sections || !ui.Messages().empty()) {
        std::fprintf(stderr, "the catalogue of %d sections was not read: %zu records, %zu messages\n", sections,
                     data.m_datasets.size(), ui.Messages().size());
        std::exit(1);
    }
    data.DestroyDatasets();
    return {seconds, profile.FileReads()};
}

}  // namespace

int main(int argc, char** argv) {
    const bench::WorkDirectory workDirectory(argc > 1 ? argv[1] : nullptr, "catalogue-benchmark");
    const fs::path& work = workDirectory.Path();
    const int rounds = bench::Rounds(argc, argv, 5);
    setenv("SETUP_DRIVE_M", work.c_str(), 1);

    std::printf("%8s %10s %14s %12s\n", "sections", "median s", "us per section", "file reads");
    std::vector<double> perSection;
    double largest = 0;
    for (const int sections : kSectionCounts) {
        WriteCatalogue(work / "Setup.ini", sections);
        std::vector<double> times;
        uint64_t reads = 0;
        for (int round = 0; round < rounds; ++round) {
            const Run run = ReadCatalogue(sections);
            times.push_back(run.seconds);
            reads = run.reads;
        }
        const double median = Median(times);
        perSection.push_back(median / sections);
        largest = median;
        std::printf("%8d %10.4f %14.2f %12llu\n", sections, median, 1e6 * median / sections,
                    static_cast<unsigned long long>(reads));
        std::fflush(stdout);
    }
    fs::remove(work / "Setup.ini");

    const double growth = perSection.back() / perSection.front();
    const bool linear = growth <= kGrowthTarget;
    const bool fast = largest <= kLargestTarget;
    std::printf("time per section, %d against %d sections: %.2f times (target at most %.1f: linear) %s\n",
                kSectionCounts[std::size(kSectionCounts) - 1], kSectionCounts[0], growth, kGrowthTarget,
                linear ? "met" : "MISSED");
    std::printf("%d sections in %.3f s (target at most %.2f s) %s\n", kSectionCounts[std::size(kSectionCounts) - 1],
                largest, kLargestTarget, fast ? "met" : "MISSED");
    std::printf("peak memory: %ld KiB\n", PeakKiB());
    std::printf("%s\n", linear && fast ? "all targets met" : "target missed");
    return linear && fast ? 0 : 1;
}
