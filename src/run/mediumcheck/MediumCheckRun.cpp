#include "run/mediumcheck/MediumCheckRun.h"

#include "run/ExitCode.h"
#include "run/mediumcheck/MediumCheck.h"
#include "wizard/CopyProgressPage.h"

namespace setup {

std::vector<std::string> CheckedTargets(const SetupOptions& options) {
    std::vector<std::string> targets{NormaliseInstallDir("C:\\")};
    if (options.answers.dir) {
        const std::string given = NormaliseInstallDir(*options.answers.dir);
        if (given != targets.front()) targets.push_back(given);
    }
    return targets;
}

MediumCheckReport RunMediumCheck(const SetupOptions& options, const std::string& sourceDir, CSetupLog& log) {
    log.Line("Setup, Version 1.0, gestartet mit: " + options.commandLine);
    MediumCheckReport report;
    if (!options.problems.empty()) {
        for (const std::string& problem : options.problems) {
            log.Line("Fehler: " + problem);
            report.summary.push_back(problem);
        }
        report.exitCode = kExitCannotStart;
    } else {
        log.Line("Prüfung des Mediums " + sourceDir);
        CMediumCheck check(sourceDir, CheckedTargets(options));
        report.exitCode = check.Run();
        for (const MediumFinding& finding : check.Findings()) report.findings.push_back(FindingLine(finding));
        report.summary = check.Summary();
        for (const std::string& line : report.findings) log.Line(line);
        for (const std::string& line : report.summary) log.Line(line);
    }
    log.Line("Ende mit Exitcode " + std::to_string(report.exitCode) + ": " +
             (report.exitCode == kExitInstalled ? std::string("keine Befunde") : ExitCodeMeaning(report.exitCode)));
    return report;
}

}  // namespace setup
