#pragma once
// What the benchmarks share: their work directory, generated trees, timing (of their own code
// and of the peer tools they are measured against), medians, peak memory and a user
// interface without a screen that keeps the messages shown.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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

// Makes the folders "GruppeNN/SerieNN" below root, tops times subs of them, each with files
// "teilNNNNN.dat" numbered through the whole tree; write makes each file. Returns the count.
inline int MakeTree(const std::filesystem::path& root, int tops, int subs, int filesPerFolder,
                    const std::function<void(const std::filesystem::path& file)>& write) {
    int files = 0;
    for (int top = 0; top < tops; ++top)
        for (int sub = 0; sub < subs; ++sub) {
            char name[64];
            std::snprintf(name, sizeof name, "Gruppe%02d/Serie%02d", top, sub);
            const std::filesystem::path dir = root / name;
            std::filesystem::create_directories(dir);
            for (int i = 0; i < filesPerFolder; ++i, ++files) {
                std::snprintf(name, sizeof name, "teil%05d.dat", files);
                write(dir / name);
            }
        }
    return files;
}

// Runs a peer tool (args[0] looked up in PATH) to its end and returns the seconds it took;
// its standard output goes into output when one is given. When the tool fails, the benchmark
// ends with failure on standard error and exit status 1.
inline double TimeTool(std::vector<const char*> args, const char* failure, std::string* output = nullptr) {
    args.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    if (output && pipe(pipeFds) != 0) std::exit(1);
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (output) {
            dup2(pipeFds[1], STDOUT_FILENO);
            close(pipeFds[0]);
            close(pipeFds[1]);
        }
        execvp(args[0], const_cast<char* const*>(args.data()));
        _exit(127);
    }
    if (output) {
        close(pipeFds[1]);
        char buffer[256];
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) output->append(buffer, static_cast<size_t>(n));
        close(pipeFds[0]);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = Seconds(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s\n", failure);
        std::exit(1);
    }
    return seconds;
}

// The number of rounds from the command line, or the default.
inline int Rounds(int argc, char** argv, int fallback) { return argc > 2 ? std::max(1, std::atoi(argv[2])) : fallback; }

}  // namespace bench
