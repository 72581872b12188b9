/*
 * Runs the medium check as a logged run with an exit code. RunMediumCheck opens a RunFrame, gives
 * MediumCheck the source directory and the targets from CheckedTargets, maps the verdict to an
 * exit code and copies findings and summary into both report and log. The frame's Finish comes
 * last and has the final say on the code.
 */
#include "run/mediumcheck/MediumCheckRun.h"

#include "base/ControlCharacters.h"
#include "run/ExitCode.h"
#include "run/RunFrame.h"
#include "mediumcheck/MediumCheck.h"
#include "model/MediumLayout.h"
#include "platform/Platform.h"

namespace setup {

std::vector<std::string> CheckedTargets(const SetupOptions& options) {
    std::vector<std::string> targets{NormaliseInstallDir("C:\\")};
    if (options.answers.dir) {
        const std::string given = NormaliseInstallDir(*options.answers.dir);
        // Compared after normalising, so giving "C:\" as the directory still yields one target.
        if (given != targets.front()) targets.push_back(given);
    }
    return targets;
}

MediumCheckReport RunMediumCheck(const SetupOptions& options, const std::string& sourceDir, CSetupLog& log) {
    RunFrame frame(options, log);
    MediumCheckReport report;
    if (!frame.Start()) {
        // The check is skipped, but Finish below still runs and the report carries the option
        // problems.
        for (const std::string& problem : options.problems) report.summary.push_back(BlankControlCharacters(problem));
        report.exitCode = kExitCannotStart;
    } else {
        log.Line("Prüfung des Mediums " + sourceDir);
        MediumCheck check(*Sys().fs, sourceDir, CheckedTargets(options));
        switch (check.Run()) {
            case MediumVerdict::kClean: report.exitCode = kExitInstalled; break;
            case MediumVerdict::kFindings: report.exitCode = kExitDiffers; break;
            case MediumVerdict::kUnreadable: report.exitCode = kExitCannotStart; break;
        }
        // Names from the medium are shown as the log shows them: no control character
        // reaches a terminal or a message box.
        for (const MediumFinding& finding : check.Findings())
            report.findings.push_back(BlankControlCharacters(FindingLine(finding)));
        for (const std::string& line : check.Summary()) report.summary.push_back(BlankControlCharacters(line));
        for (const std::string& line : report.findings) log.Line(line);
        for (const std::string& line : report.summary) log.Line(line);
    }
    // kExitInstalled stands for a check without findings here, so its usual meaning is replaced by
    // a fitting text.
    report.exitCode = frame.Finish(report.exitCode, [](int code) {
        return code == kExitInstalled ? std::string("keine Befunde") : ExitCodeMeaning(code);
    });
    return report;
}

}  // namespace setup
