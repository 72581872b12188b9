#pragma once
// The answer file: the answers of one run, kept for later runs. An INI file in
// Windows-1252 with one section:
//
//   [Setup]
//   Dir=C:\Planung\Dorv
//   InPlace=0
//   Type=custom
//   Stocks=Glasora,Brausfeld
//
// Dir is left out when registering in place, Stocks for a complete installation.
#include <string>

#include "model/SetupOptions.h"

namespace setup {

// The file's text, CR LF line ends.
std::string FormatAnswerFile(const SetupAnswers& answers);

// Reads the answer file at path (a path the profile reader in force understands) into
// answers. False, with problem set to a German sentence, when the file is missing, has no
// [Setup] section or holds a value the program does not know.
bool ReadAnswerFile(const std::string& path, SetupAnswers& answers, std::string& problem);

}  // namespace setup
