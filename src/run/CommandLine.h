#pragma once
// The program's command line: Windows switches (/SILENT, /DIR=..., case-insensitive, with
// "/" or "-") or their GNU-style spellings on Linux (--silent, --dir=...).
#include <string>
#include <string_view>
#include <vector>

#include "model/SetupOptions.h"

namespace setup {

enum class CommandLineStyle { Windows, Gnu };

// Splits a Windows command line into its arguments: blanks separate, double quotes group
// (and are removed), two double quotes inside quotes stand for one. Backslashes are plain
// characters, so /DIR="C:\Planung\" keeps its trailing backslash.
std::vector<std::string> SplitCommandLine(std::string_view line);

// The options of the arguments (without the program's name). Every problem found lands in
// the result's problems (a switch given twice is one); the result is meant to be used only
// when there is none.
SetupOptions ParseCommandLine(const std::vector<std::string>& args, CommandLineStyle style);

}  // namespace setup
