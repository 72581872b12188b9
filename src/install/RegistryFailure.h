#pragma once
// A stock that the registry writing could not register, and the message that reports such
// stocks to the user.
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace setup {

struct RegistryFailure {
    std::string section;    // the stock's section name, its key's last component
    std::string shortName;  // its "Kurzform", the name the user knows it by
    long result = 0;        // the first failed registry call's result
    std::string reason;     // why, as a German sentence
};

// The reason given for a stock of which no file could be copied.
inline constexpr const char* kNothingCopiedReason = "Keine seiner Dateien konnte in den Zielordner kopiert werden.";

// The reason for a failed registry call, as a German sentence, naming the registry's file
// and the line that broke it where the registry is kept in a file.
std::string RegistryFailureReason(long result, const RegistryFailureDetail& detail);

// One message for all failures: the stocks by their short names, grouped by reason in the
// order the reasons first occur, and what the failure means for the user.
std::string RegistryFailureMessage(const std::vector<RegistryFailure>& failures);

}  // namespace setup
