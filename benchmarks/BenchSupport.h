#pragma once
// What the benchmarks share: their work directory, timing, medians, peak memory and a user
// interface without a screen that keeps the messages shown.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/headless/HeadlessUi.h"

namespace bench {

// A user interface without a screen that keeps the messages it was asked to show.
class MessageKeepingUi : public setup::headless::HeadlessUi {
public:
    void ShowMessage(const std::string& text) override { m_messages.push_back(text); }
    bool RunNextStep(setup::headless::HeadlessDialogWindow&) override { return false; }
    const std::vector<std::string>& Messages() const { return m_messages; }

private:
    std::vector<std::string> m_messages;
};

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Peak resident memory of this process so far.
inline long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The directory that receives the generated trees: the one named (made when missing), or a
// new one in $TMPDIR or /tmp, which is removed again at the end.
class WorkDirectory {
public:
    WorkDirectory(const char* named, const char* prefix) {
        if (named && *named) {
            m_path = named;
            std::filesystem::create_directories(m_path);
            return;
        }
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + ".XXXXXX";
        if (!mkdtemp(pattern.data())) std::exit(1);
        m_path = pattern;
        m_own = true;
    }
    ~WorkDirectory() {
        std::error_code ignored;
        if (m_own) std::filesystem::remove(m_path, ignored);
    }
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    bool m_own = false;
};

// The number of rounds from the command line, or the default.
inline int Rounds(int argc, char** argv, int fallback) { return argc > 2 ? std::max(1, std::atoi(argv[2])) : fallback; }

}  // namespace bench
