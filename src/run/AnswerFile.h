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
// Dir is left out when registering in place, Stocks for a complete installation. Lines
// are read as the profile functions read them: blanks around names and values do not
// count, a line starting with ";" is a comment, names are compared in any letter case and
// the first [Setup] section and the first line of a name count.
#include <cstddef>
#include <string>
#include <string_view>

#include "model/SetupOptions.h"
#include "platform/RequestedFiles.h"

namespace setup {

// Larger files are no answer files and are not read.
inline constexpr size_t kAnswerFileLimit = 1024 * 1024;

// The file's text, CR LF line ends.
std::string FormatAnswerFile(const SetupAnswers& answers);

// The answers of the file's text. False, with problem set to what is wrong, told after the
// file's name (" hat keinen Abschnitt [Setup]." or ": Type= erwartet ..."), when the text
// has no [Setup] section or holds a value the program does not know.
bool ParseAnswerFile(std::string_view text, SetupAnswers& answers, std::string& problem);

// True when the text holds nothing but one [Setup] section (and blank and comment lines):
// what FormatAnswerFile writes, perhaps edited. An empty text is one too.
bool IsAnswerFileText(std::string_view text);

// Reads the answer file at path into answers. False, with problem set to a German
// sentence that names the file, when it is missing, is no regular file, is larger than
// kAnswerFileLimit or cannot be read, or when ParseAnswerFile refuses it.
bool ReadAnswerFile(IRequestedFiles& files, const std::string& path, SetupAnswers& answers, std::string& problem);

// Why an answer file must not be written to path, as a German sentence that names it;
// empty when path is free or holds an answer file.
std::string AnswerFileTargetProblem(IRequestedFiles& files, const std::string& path);

}  // namespace setup
