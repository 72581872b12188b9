#pragma once
// The program's own name and folder, both taken from the full path of its executable.
#include <string>

namespace setup {

// The title of the program at modulePath: the file name without its extension.
std::string TitleOf(const std::string& modulePath);

// Drive and directory of an executable's full path, ending in a backslash.
std::string SourceDirectoryOf(const std::string& modulePath);

// The application title: the running executable's file name without its extension.
std::string AppTitle();

}  // namespace setup
