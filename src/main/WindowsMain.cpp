// SETUP.EXE: puts the Windows operations in force and runs the application's initialisation,
// which holds the whole wizard. Without a command line it is the wizard as it always was;
// its switches (see /?) run it without questions, preset its pages, record an answer file,
// keep a log, make a dry run or check a medium before it is burnt.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "base/PathText.h"
#include "run/CommandLine.h"
#include "run/ExitCode.h"
#include "run/HelpText.h"
#include "wizard/SetupApp.h"
#include "run/InstallRun.h"
#include "run/upkeep/UpkeepRun.h"
#include "run/mediumcheck/MediumCheckRun.h"
#include "platform/Platform.h"
#include "platform/ProgramName.h"
#include "platform/headless/CancelledFolderDialog.h"
#include "run/UnattendedUi.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32FolderDialog.h"
#include "platform/win32/Win32LogFile.h"
#include "platform/win32/Win32ProfileReader.h"
#include "platform/win32/Win32ProgramList.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Win32RequestedFiles.h"
#include "platform/win32/Win32SystemInfo.h"
#include "platform/win32/Win32UserInterface.h"

namespace {

void ShowBox(const std::string& text) {
    MessageBoxA(nullptr, text.c_str(), setup::win32::ApplicationTitle().c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// The arguments of the program's command line, without its own name.
std::vector<std::string> Arguments() {
    std::vector<std::string> args = setup::SplitCommandLine(GetCommandLineA());
    if (!args.empty()) args.erase(args.begin());
    return args;
}

std::string FullPath(const std::string& path) {
    char full[MAX_PATH * 4] = {};
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full, length) : path;
}

// The operations of Windows with the given user interface and folder dialog.
struct WindowsPlatform {
    setup::win32::Win32FileSystem fs;
    setup::win32::Win32Registry registry;
    setup::win32::Win32SystemInfo system;
    setup::win32::Win32ProfileReader profile;
    setup::win32::Win32ProgramList programs;

    setup::Platform With(setup::IUserInterface& ui, setup::IFolderDialog& folders) {
        setup::Platform platform{&ui, &folders, &fs, &registry, &system, &profile};
        platform.programs = &programs;
        platform.records = &fs;
        platform.locks = &fs;
        platform.queries = &fs;
        return platform;
    }
};

// The log named by /LOG, opened for every kind of run alike. False when it cannot be
// opened: nothing is done at all, and a run with windows says why.
bool OpenLog(const setup::SetupOptions& options, bool tellUser, std::unique_ptr<setup::win32::Win32LogFile>& logFile) {
    if (!options.logFile) return true;
    std::string reason;
    logFile = setup::win32::Win32LogFile::Open(*options.logFile, reason);
    if (logFile) return true;
    // A run without questions whose log is missing could not be checked afterwards.
    if (tellUser)
        ShowBox("Das Protokoll \"" + *options.logFile + "\" lässt sich nicht öffnen." +
                (reason.empty() ? "" : "\n" + reason));
    return false;
}

// Status, verify, repair or remove. Without /SILENT or /VERYSILENT the check page and a
// message at the end show; /SILENT shows the check page alone, /VERYSILENT nothing.
int RunUpkeep(const setup::SetupOptions& options, setup::CSetupLog& log) {
    const bool windowsShown = options.mode == setup::RunMode::Interactive;
    WindowsPlatform operations;
    setup::win32::Win32UserInterface windows;
    setup::headless::UnattendedUi quiet(nullptr, options.mode == setup::RunMode::Silent ? &windows : nullptr,
                                        IDD_COPY_PROGRESS);
    setup::headless::CancelledFolderDialog noFolders;
    setup::IUserInterface& ui = windowsShown ? static_cast<setup::IUserInterface&>(windows) : quiet;
    const setup::ScopedPlatform inForce(operations.With(ui, noFolders));

    setup::UpkeepRun run(options, log, operations.fs, operations.fs, operations.fs, operations.fs);
    // Started from the list of installed programs (or by hand) without /SILENT: asked first.
    if (windowsShown)
        run.confirmRemoval = [](const std::string& question) {
            return MessageBoxA(nullptr, question.c_str(), setup::win32::ApplicationTitle().c_str(),
                               MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
        };
    const int code = run.Run();
    if (!windowsShown || run.Declined()) return code;
    std::string text;
    for (const std::string& line : run.Table()) {
        std::string shown = line;
        for (char& c : shown)
            if (c == '\t') c = ' ';
        text += shown.substr(0, 200) + "\n";
    }
    if (options.upkeep != setup::Upkeep::Status) text = run.Summary();
    ShowBox(text + "\nExitcode " + std::to_string(code));
    return code;
}

int RunWithOptions(setup::SetupOptions options) {
    // The answer files as full paths, as the log names them.
    if (options.loadAnswers) options.loadAnswers = FullPath(*options.loadAnswers);
    if (options.saveAnswers) options.saveAnswers = FullPath(*options.saveAnswers);
    const bool interactive = !options.Unattended();

    std::unique_ptr<setup::win32::Win32LogFile> logFile;
    if (!OpenLog(options, interactive, logFile)) return setup::kExitCannotStart;
    if (interactive && !options.problems.empty()) {
        std::string text;
        for (const std::string& problem : options.problems) text += problem + "\n";
        ShowBox(text + "\n/? zeigt die Schalter.");
    }
    setup::CSetupLog log(logFile.get());
    if (options.upkeep != setup::Upkeep::None && options.problems.empty()) return RunUpkeep(options, log);

    WindowsPlatform operations;
    setup::win32::Win32UserInterface windows;
    setup::win32::Win32FolderDialog shellFolders;
    // Without questions: /SILENT shows the copy page alone, /VERYSILENT and /PLAN no window.
    const bool showCopyPage = options.mode == setup::RunMode::Silent && !options.plan;
    setup::headless::UnattendedUi quiet(nullptr, showCopyPage ? &windows : nullptr, IDD_COPY_PROGRESS);
    setup::headless::CancelledFolderDialog noFolders;
    setup::IUserInterface& ui = interactive ? static_cast<setup::IUserInterface&>(windows) : quiet;
    setup::IFolderDialog& folders = interactive ? static_cast<setup::IFolderDialog&>(shellFolders) : noFolders;
    const setup::ScopedPlatform inForce(operations.With(ui, folders));

    setup::InstallRun run(options, log, operations.fs, operations.fs);
    setup::win32::Win32RequestedFiles answerFiles;
    run.files = &answerFiles;
    const int code = run.Run();
    if (options.plan && !options.logFile && !run.PlanLines().empty()) {
        std::string text;
        for (const std::string& line : run.PlanLines()) text += line + "\n";
        ShowBox(text + "\nExitcode " + std::to_string(code) + ": " + setup::ExitCodeMeaning(code));
    }
    // With switches, the pages shown or not, the run ends with the code its log ends with.
    return code;
}

// The check of a medium: every finding into the log, and unless silent a message box
// with the summary and the first findings.
int RunCheck(setup::SetupOptions options) {
    const bool silent = options.mode != setup::RunMode::Interactive;
    std::unique_ptr<setup::win32::Win32LogFile> logFile;
    if (!OpenLog(options, !silent, logFile)) return setup::kExitCannotStart;
    setup::CSetupLog log(logFile.get());
    WindowsPlatform operations;
    setup::headless::UnattendedUi quiet;
    setup::headless::CancelledFolderDialog noFolders;
    const setup::ScopedPlatform inForce(operations.With(quiet, noFolders));

    std::string medium = options.checkMedium->empty() ? setup::SourceDirectoryOf(operations.fs.ModuleFileName())
                                                      : FullPath(*options.checkMedium);
    medium = setup::WithTrailingBackslash(std::move(medium));
    const setup::MediumCheckReport report = setup::RunMediumCheck(options, medium, log);
    if (!silent) {
        // A message box holds only so much; the log holds everything.
        constexpr size_t kShownFindings = 15;
        std::string text;
        for (size_t i = 0; i < report.findings.size() && i < kShownFindings; ++i) text += report.findings[i] + "\n";
        if (report.findings.size() > kShownFindings)
            text += "... und " + std::to_string(report.findings.size() - kShownFindings) + " weitere" +
                    (logFile ? " (alle im Protokoll)" : " (alle mit /LOG im Protokoll)") + "\n";
        if (!text.empty()) text += "\n";
        for (const std::string& line : report.summary) text += line + "\n";
        ShowBox(text);
    }
    return report.exitCode;
}

}  // namespace

// Libraries loaded later come from the system folder or by full path only (Setup32.dll by
// its full path beside the program): the program may run from a folder where someone else
// could have put a library of the same name. Windows before 8 without the update that
// brings the call keeps its usual search.
void LoadLibrariesFromSystemOnly() {
    using SetDirectories = BOOL(WINAPI*)(DWORD);
    const HMODULE kernel = GetModuleHandleA("kernel32.dll");
    const FARPROC proc = kernel ? GetProcAddress(kernel, "SetDefaultDllDirectories") : nullptr;
    if (proc) reinterpret_cast<SetDirectories>(reinterpret_cast<void (*)()>(proc))(LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDllDirectoryA("");
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    LoadLibrariesFromSystemOnly();
    const std::vector<std::string> args = Arguments();
    if (!args.empty()) {
        const setup::SetupOptions options = setup::ParseCommandLine(args, setup::CommandLineStyle::Windows);
        if (options.help) {
            ShowBox(setup::HelpText(setup::CommandLineStyle::Windows));
            return setup::kExitInstalled;
        }
        if (options.checkMedium) return RunCheck(options);
        return RunWithOptions(options);
    }

    WindowsPlatform operations;
    setup::win32::Win32UserInterface ui;
    setup::win32::Win32FolderDialog folders;
    const setup::ScopedPlatform inForce(operations.With(ui, folders));

    setup::CSetupApp app;
    app.InitInstance();
    return setup::kExitInstalled;
}
