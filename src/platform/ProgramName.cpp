/*
 * Derives the program's title and folder from its executable's path by text search alone, without
 * asking the file system.
 */
#include "platform/ProgramName.h"

#include "platform/Platform.h"

namespace setup {

std::string TitleOf(const std::string& modulePath) {
    std::string name = modulePath.substr(modulePath.find_last_of("\\/:") + 1);
    const size_t dot = name.find_last_of('.');
    // Only the last extension goes: "Setup.v2.exe" gives "Setup.v2".
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

std::string SourceDirectoryOf(const std::string& modulePath) {
    // Drive and directory joined again; the directory keeps its trailing separator.
    const size_t lastSeparator = modulePath.find_last_of("\\/");
    // Without a separator only a drive remains: "C:Setup.exe" gives "C:", "Setup.exe" an empty
    // string.
    if (lastSeparator == std::string::npos) return modulePath.size() >= 2 && modulePath[1] == ':' ? modulePath.substr(0, 2) : "";
    return modulePath.substr(0, lastSeparator + 1);
}

std::string AppTitle() { return TitleOf(Sys().queries->ModuleFileName()); }

}  // namespace setup
