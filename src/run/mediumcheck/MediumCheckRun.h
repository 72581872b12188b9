#pragma once
// A check of the medium asked for on the command line: the targets whose path limits
// count, the check itself, and its record in the log.
#include <string>
#include <vector>

#include "model/SetupOptions.h"
#include "run/ExitCode.h"
#include "run/SetupLog.h"

namespace setup {

struct MediumCheckReport {
    int exitCode = kExitInstalled;
    std::vector<std::string> findings;  // one line each
    std::vector<std::string> summary;   // one line each
};

// The target directories the wizard would install into: below the default "C:\" and,
// when given, below the options' directory, each ending in "Dorv" as the copy makes it.
std::vector<std::string> CheckedTargets(const SetupOptions& options);

// Checks the medium at sourceDir (ending in a backslash) with the operations in force and
// records the command line, every finding, the summary and the exit code in the log.
MediumCheckReport RunMediumCheck(const SetupOptions& options, const std::string& sourceDir, CSetupLog& log);

}  // namespace setup
