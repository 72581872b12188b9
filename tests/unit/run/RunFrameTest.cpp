// The frame every run with switches shares: its first line, the refusal of a command line
// with problems, its last line, and no 0 from a run whose log failed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/ExitCode.h"
#include "run/RunFrame.h"

namespace setup {
namespace {

// A log that takes lines until failAfter of them are written, then fails every one.
class CountingLog : public ILogFile {
public:
    explicit CountingLog(size_t failAfter = SIZE_MAX) : m_failAfter(failAfter) {}
    bool AppendLine(const std::string& text) override {
        if (lines.size() >= m_failAfter) return false;
        lines.push_back(text.substr(20));  // without the time stamp
        return true;
    }
    std::vector<std::string> lines;

private:
    size_t m_failAfter;
};

TEST(RunFrame, FirstAndLastLineAroundTheRun) {
    SetupOptions options;
    options.commandLine = "--verify --log=pruefung.log";
    CountingLog file;
    CSetupLog log(&file);
    CRunFrame frame(options, log);
    ASSERT_TRUE(frame.Start());
    log.Line("Prüfung der installierten Datenbestände");
    EXPECT_EQ(kExitDiffers, frame.Finish(kExitDiffers));
    EXPECT_EQ((std::vector<std::string>{"Setup, Version 1.0, gestartet mit: --verify --log=pruefung.log",
                                        "Prüfung der installierten Datenbestände",
                                        "Ende mit Exitcode 7: Unterschiede oder Fehler gefunden"}),
              file.lines);
}

TEST(RunFrame, ACommandLineWithProblemsIsRefusedBeforeAnythingIsDone) {
    SetupOptions options;
    options.problems = {"Unbekannter Schalter: --frobnicate", "Dem Schalter --log fehlt sein Wert."};
    CountingLog file;
    CSetupLog log(&file);
    CRunFrame frame(options, log);
    EXPECT_FALSE(frame.Start());
    EXPECT_EQ(kExitCannotStart, frame.Finish(kExitCannotStart, [](int) { return std::string("nichts getan"); }));
    EXPECT_EQ((std::vector<std::string>{"Setup, Version 1.0, gestartet mit: (keine Schalter)",
                                        "Fehler: Unbekannter Schalter: --frobnicate",
                                        "Fehler: Dem Schalter --log fehlt sein Wert.", "Ende mit Exitcode 1: nichts getan"}),
              file.lines);
}

// A required log that fails at any line, the last one included, turns 0 into 1; any other
// code stays, for it says more. A log that is not required (standard error) never does.
TEST(RunFrame, ARunWhoseLogFailedNeverEndsWithZero) {
    struct Case {
        size_t failAfter;  // lines written before the log fails
        bool required;
        int code, expected;
    };
    const Case cases[] = {
        {0, true, kExitInstalled, kExitCannotStart},  {1, true, kExitInstalled, kExitCannotStart},
        {2, true, kExitInstalled, kExitCannotStart},  {3, true, kExitInstalled, kExitInstalled},
        {1, true, kExitDiffers, kExitDiffers},        {1, true, kExitFilesFailed, kExitFilesFailed},
        {0, false, kExitInstalled, kExitInstalled},
    };
    for (const Case& c : cases) {
        SetupOptions options;
        options.commandLine = "--status";
        CountingLog file(c.failAfter);
        CSetupLog log(&file, c.required);
        int warnings = 0;
        log.onFailure = [&warnings] { ++warnings; };
        CRunFrame frame(options, log);
        ASSERT_TRUE(frame.Start());
        log.Line("Zustand der installierten Datenbestände");
        EXPECT_EQ(c.expected, frame.Finish(c.code)) << c.failAfter << " " << c.required << " " << c.code;
        EXPECT_EQ(c.required && c.failAfter < 3 ? 1 : 0, warnings) << c.failAfter;
        if (c.failAfter >= 3) {
            EXPECT_EQ("Ende mit Exitcode " + std::to_string(c.expected) + ": " + ExitCodeMeaning(c.expected),
                      file.lines.back());
        }
    }
}

}  // namespace
}  // namespace setup
