/*
 * Formats one finding as a single German text line; a severity other than kError is printed as
 * "Warnung".
 */
#include "mediumcheck/MediumFinding.h"

namespace setup {

std::string FindingLine(const MediumFinding& finding) {
    const char* severity = finding.severity == Severity::kError ? "Fehler" : "Warnung";
    return std::string(severity) + ": " + finding.what + " | " + finding.where + " | Setup: " + finding.wizard;
}

}  // namespace setup
