// The setup program of Linux: the wizard in a terminal, on the local file system through
// the DOS view, with the registry in a file. With --silent or --plan it runs without
// questions and without a terminal; --check-medium checks a medium and prints what it
// finds; --help and --version only print.
#include <newt.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/PathText.h"
#include "run/CommandLine.h"
#include "run/ExitCode.h"
#include "run/HelpText.h"
#include "wizard/SetupApp.h"
#include "model/SetupData.h"
#include "run/InstallRun.h"
#include "run/upkeep/UpkeepRun.h"
#include "run/mediumcheck/MediumCheckRun.h"
#include "platform/Platform.h"
#include "platform/ProgramName.h"
#include "run/ProgressPrinter.h"
#include "run/SetupLog.h"
#include "platform/headless/CancelledFolderDialog.h"
#include "run/UnattendedUi.h"
#include "platform/newt/DialogLayout.h"
#include "platform/newt/NewtFolderDialog.h"
#include "platform/newt/NewtUserInterface.h"
#include "platform/newt/TerminalText.h"
#include "platform/posix/dospath/DosPath.h"
#include "platform/posix/profile/IniProfileReader.h"
#include "platform/posix/files/PosixFileSystem.h"
#include "platform/posix/files/PosixLogFile.h"
#include "platform/posix/files/PosixRequestedFiles.h"
#include "platform/posix/files/PosixSystemInfo.h"
#include "platform/posix/registry/RegistryFile.h"
#include "base/ControlCharacters.h"
#include "base/Cp1252.h"
#include "res/Strings.h"

namespace {

using setup::newtui::TerminalText;

void Complain(const TerminalText& terminal, const std::string& text) {
    const std::string line = terminal.ToTerminal("setup: " + text) + "\n";
    std::fputs(line.c_str(), stderr);
}

// Windows-1252 text of the program on a UTF-8 output.
void Print(std::FILE* out, const std::string& text) { std::fputs(setup::Cp1252ToUtf8(text).c_str(), out); }

}  // namespace

// The leak checker of the sanitizer build reads this. newt's right-to-left text support
// leaks a little on some redraws (scrolling a text box, for one); that is none of this
// program's leaks. (The checker can name only the library, not the function.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libnewt.so\n"; }

namespace {

// Leaves the terminal usable when the program is ended from outside.
extern "C" void EndOnSignal(int signal) {
    newtFinished();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// A run without questions stops the way "Abbrechen" does; a second signal ends it at once.
volatile std::sig_atomic_t g_stopRequested = 0;
extern "C" void StopOnSignal(int signal) {
    g_stopRequested = 1;
    std::signal(signal, SIG_DFL);
}

// The operations of Linux with the given user interface and folder chooser.
struct LinuxPlatform {
    setup::posix::PosixFileSystem fs;
    setup::posix::RegistryFile registry;
    setup::posix::IniProfileReader profile;
    setup::posix::PosixSystemInfo system;

    setup::Platform With(setup::IUserInterface& ui, setup::IFolderDialog& folders) {
        setup::Platform platform;
        platform.ui = &ui;
        platform.folders = &folders;
        platform.fs = &fs;
        platform.registry = &registry;
        platform.system = &system;
        platform.profile = &profile;
        platform.records = &fs;
        platform.locks = &fs;
        platform.queries = &fs;
        return platform;
    }
};

// The options of the arguments, with the texts the program works on in Windows-1252: the
// target as a DOS path (a full Linux path is taken through the DOS view; a relative one is
// left as it is, to be refused), the stocks converted. The log and the answer files stay
// Linux paths.
setup::SetupOptions LinuxOptions(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    setup::SetupOptions options = setup::ParseCommandLine(args, setup::CommandLineStyle::Gnu);
    options.commandLine = setup::Utf8ToCp1252(options.commandLine);
    for (std::string& problem : options.problems) problem = setup::Utf8ToCp1252(problem);
    setup::SetupAnswers& answers = options.answers;
    if (answers.dir)
        answers.dir = setup::StartsWithDriveOrShare(*answers.dir) || !answers.dir->starts_with('/')
                          ? setup::Utf8ToCp1252(*answers.dir)
                          : setup::posix::ToDosPath(*answers.dir);
    if (answers.stocks)
        for (std::string& stock : *answers.stocks) stock = setup::Utf8ToCp1252(stock);
    if (options.checkMedium && !options.checkMedium->empty())
        options.checkMedium = setup::StartsWithDriveOrShare(*options.checkMedium) ? setup::Utf8ToCp1252(*options.checkMedium)
                                                                     : setup::posix::ToDosPath(*options.checkMedium);
    return options;
}

// The log of a run with switches: the file named by --log, or else standard error when
// toStandardError, or none. Only a named log is kept for certain (standard error may go
// with the terminal); when it cannot be written on, a warning goes to standard error once,
// and the run ends with 1 in place of 0 (RunFrame). False when a named log cannot be
// opened: nothing is done at all.
class RunLog {
public:
    bool Open(const setup::SetupOptions& options, bool toStandardError) {
        if (!options.logFile) {
            if (toStandardError) m_file = setup::posix::PosixLogFile::StandardError();
        } else {
            std::string error;
            m_file = setup::posix::PosixLogFile::Open(*options.logFile, error);
            if (!m_file) {
                Print(stderr, "setup: Das Protokoll \"" + setup::Utf8ToCp1252(*options.logFile) +
                                  "\" lässt sich nicht öffnen: " + setup::Utf8ToCp1252(error) + "\n");
                return false;
            }
        }
        m_log = std::make_unique<setup::CSetupLog>(m_file.get(), options.logFile.has_value());
        m_log->onFailure = [name = options.logFile] {
            Print(stderr, "setup: Warnung: Das Protokoll" +
                              (name ? " \"" + setup::Utf8ToCp1252(*name) + "\"" : std::string()) +
                              " lässt sich nicht weiterschreiben; der Lauf geht weiter und endet mit Exitcode 1, "
                              "wenn sonst alles gelingt.\n");
        };
        return true;
    }
    setup::CSetupLog& Log() { return *m_log; }

private:
    std::unique_ptr<setup::posix::PosixLogFile> m_file;
    std::unique_ptr<setup::CSetupLog> m_log;
};

// Lines for standard output (the plan, the status table, the findings), with control
// characters blanked and tabs kept: a closed pipe or a full disk loses them, the run keeps
// its exit code, which tells its result (a named log holds the same lines), and warns.
void PrintResult(std::FILE* out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) Print(out, setup::BlankControlCharacters(line, true) + "\n");
    if (std::fflush(out) != 0 || std::ferror(out))
        Print(stderr, std::string("setup: Warnung: Die ") + (out == stdout ? "Standardausgabe" : "Fehlerausgabe") +
                          " lässt sich nicht schreiben.\n");
}

// The text of --help or --version, the whole of such a run: when it cannot be written, the
// run ends with 1.
int PrintOnly(const std::string& text) {
    Print(stdout, text);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return setup::kExitInstalled;
    Print(stderr, "setup: Die Standardausgabe lässt sich nicht schreiben.\n");
    return setup::kExitCannotStart;
}

void ConfigureRun(setup::InstallRun& run) {
    static setup::posix::PosixRequestedFiles answerFiles;
    run.files = &answerFiles;
}

int RunUnattended(const setup::SetupOptions& options) {
    RunLog log;
    if (!log.Open(options, true)) return setup::kExitCannotStart;
    setup::headless::ProgressPrinter progress(isatty(STDERR_FILENO) != 0,
                                              [](const std::string& text) { Print(stderr, text); });
    setup::headless::UnattendedUi ui(&g_stopRequested);
    // The plan alone goes to standard output; progress would only be in its way.
    if (!options.plan) ui.onPump = [&progress](setup::headless::HeadlessDialogWindow* page) { progress.Pump(page); };
    setup::headless::CancelledFolderDialog folders;
    LinuxPlatform operations;
    const setup::ScopedPlatform inForce(operations.With(ui, folders));

    setup::InstallRun run(options, log.Log(), operations.fs, operations.fs);
    ConfigureRun(run);
    if (!options.plan)
        run.onStockStarting = [&progress](const setup::CDataset& stock) {
            progress.StockStarting(stock.m_strSection, stock.m_nFileCount);
        };
    const int code = run.Run();
    progress.Finish();
    std::vector<std::string> plan;
    for (const std::string& line : run.PlanLines()) plan.push_back(setup::OneLine(line));
    PrintResult(stdout, plan);
    return code;
}

// Status, verify, repair or remove: always without questions, progress on standard error,
// the status table on standard output.
int RunUpkeep(const setup::SetupOptions& options) {
    RunLog log;
    if (!log.Open(options, true)) return setup::kExitCannotStart;
    setup::headless::ProgressPrinter progress(isatty(STDERR_FILENO) != 0,
                                              [](const std::string& text) { Print(stderr, text); });
    setup::headless::UnattendedUi ui(&g_stopRequested);
    ui.onPump = [&progress](setup::headless::HeadlessDialogWindow* page) { progress.Pump(page); };
    setup::headless::CancelledFolderDialog folders;
    LinuxPlatform operations;
    const setup::ScopedPlatform inForce(operations.With(ui, folders));

    setup::UpkeepRun run(options, log.Log(), operations.fs, operations.fs, operations.fs, operations.fs);
    const std::string verb = options.upkeep == setup::Upkeep::Repair ? "Repariere" : "Prüfe";
    run.onStockStarting = [&](const std::string& section, int files) { progress.StockStarting(section, files, verb); };
    const int code = run.Run();
    progress.Finish();
    PrintResult(stdout, run.Table());
    return code;
}

// The check of a medium: the findings and the summary on standard output, into the log
// when one is named.
int RunCheck(const setup::SetupOptions& options) {
    RunLog log;
    if (!log.Open(options, false)) return setup::kExitCannotStart;
    setup::headless::UnattendedUi ui;
    setup::headless::CancelledFolderDialog folders;
    LinuxPlatform operations;
    const setup::ScopedPlatform inForce(operations.With(ui, folders));

    std::string medium = options.checkMedium->empty() ? setup::SourceDirectoryOf(operations.fs.ModuleFileName())
                                                      : *options.checkMedium;
    medium = setup::WithTrailingBackslash(std::move(medium));
    const setup::MediumCheckReport report = setup::RunMediumCheck(options, medium, log.Log());
    PrintResult(stdout, report.findings);
    PrintResult(report.exitCode == setup::kExitCannotStart ? stderr : stdout, report.summary);
    return report.exitCode;
}

int RunInTerminal(const TerminalText& terminal, const setup::SetupOptions* options) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        Complain(terminal,
                 "Das Setup läuft nur in einem Terminal: Standardeingabe und Standardausgabe müssen ein "
                 "Terminal sein.");
        return setup::kExitCannotStart;
    }
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col < setup::newtui::kMinScreenCols ||
        size.ws_row < setup::newtui::kMinScreenRows) {
        Complain(terminal, "Das Terminal ist zu klein (" + std::to_string(size.ws_col) + " × " +
                               std::to_string(size.ws_row) + " Zeichen). Das Setup braucht mindestens " +
                               std::to_string(setup::newtui::kMinScreenCols) + " × " +
                               std::to_string(setup::newtui::kMinScreenRows) + " Zeichen.");
        return setup::kExitCannotStart;
    }
    const char* term = std::getenv("TERM");
    if (!term || !*term || std::string(term) == "dumb") {
        Complain(terminal, "Das Terminal kann keine Fenster darstellen (TERM ist " +
                               std::string(term && *term ? term : "nicht gesetzt") + ").");
        return setup::kExitCannotStart;
    }
    RunLog log;
    if (options && !log.Open(*options, false)) return setup::kExitCannotStart;
    // The warning would only spoil the screen; the exit code still tells.
    if (options) log.Log().onFailure = nullptr;
    if (newtInit() != 0) {
        Complain(terminal, "Das Terminal lässt sich nicht einrichten.");
        return setup::kExitCannotStart;
    }
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) std::signal(signal, EndOnSignal);
    newtCls();
    int code = setup::kExitInstalled;
    {
        setup::newtui::NewtUserInterface ui(terminal);
        setup::newtui::NewtFolderDialog folders(ui);
        LinuxPlatform operations;
        setup::ScopedPlatform inForce(operations.With(ui, folders));
        if (options) {
            // Answers given in advance, an answer file to record or a log: the same wizard.
            setup::InstallRun run(*options, log.Log(), operations.fs, operations.fs);
            ConfigureRun(run);
            // The same exit code as without questions, the one the log ends with.
            code = run.Run();
        } else {
            setup::CSetupApp app;
            app.InitInstance();
        }
    }
    newtFinished();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // Output nobody reads any more (a closed pipe) and a file at its size limit (ulimit -f)
    // are write errors that the run handles, never its end.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    const TerminalText terminal(setup::newtui::DetectTerminalCharset());
    if (argc <= 1) return RunInTerminal(terminal, nullptr);

    const setup::SetupOptions options = LinuxOptions(argc, argv);
    const bool inTerminal = !options.help && !options.version && options.upkeep == setup::Upkeep::None &&
                            !options.checkMedium && !options.Unattended();
    // Every run without the terminal: a dropped remote shell ends it as "Abbrechen" does.
    if (!inTerminal)
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, StopOnSignal);
    if (options.help) return PrintOnly(setup::HelpText(setup::CommandLineStyle::Gnu));
    if (options.version) return PrintOnly(STR_PROGRAM_VERSION "\n");
    if (options.upkeep != setup::Upkeep::None) return RunUpkeep(options);
    if (options.checkMedium) return RunCheck(options);
    if (options.Unattended()) return RunUnattended(options);
    if (!options.problems.empty()) {
        for (const std::string& problem : options.problems) Print(stderr, "setup: " + setup::OneLine(problem) + "\n");
        Print(stderr, "setup: --help zeigt die Schalter.\n");
        return setup::kExitCannotStart;
    }
    return RunInTerminal(terminal, &options);
}
