#pragma once
// The text of /? and --help: the switches and the exit codes.
#include <string>

#include "run/CommandLine.h"

namespace setup {

std::string HelpText(CommandLineStyle style);

}  // namespace setup
