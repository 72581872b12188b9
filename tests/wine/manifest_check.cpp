// Reads the manifest back from the built SETUP.EXE (beside this probe, or the file named on
// the command line) and checks what it declares: the operating systems from Windows Vista to
// Windows 10 and 11 as supported, so that current Windows runs the program without version
// lies and compatibility shims; system DPI awareness; the common controls of version 6; and
// the elevation to administrator that writing below HKEY_LOCAL_MACHINE needs.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "ProbeCheck.h"

namespace {

using probe::Check;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string ProgramBeside() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string directory(path);
    directory.erase(directory.find_last_of("\\/") + 1);
    return directory + "SETUP.EXE";
}

// The text of manifest resource 1 of the program; empty when it has none.
std::string ManifestOf(const std::string& program) {
    const HMODULE module = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return {};
    std::string text;
    if (const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
        const HGLOBAL loaded = LoadResource(module, found);
        const void* data = loaded ? LockResource(loaded) : nullptr;
        if (data) text.assign(static_cast<const char*>(data), SizeofResource(module, found));
    }
    FreeLibrary(module);
    return text;
}

// The part of text from the first "<tag" to the matching "</tag>"; empty when there is none.
std::string Element(const std::string& text, const std::string& tag) {
    const size_t begin = text.find("<" + tag);
    if (begin == std::string::npos) return {};
    const size_t end = text.find("</" + tag + ">", begin);
    return end == std::string::npos ? std::string() : text.substr(begin, end + tag.size() + 3 - begin);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 1 ? argv[1] : ProgramBeside();
    const std::string manifest = Lower(ManifestOf(program));
    Check(!manifest.empty(), "the manifest of " + program + " can be read");

    const std::string compatibility = Element(manifest, "compatibility");
    Check(compatibility.find("urn:schemas-microsoft-com:compatibility.v1") != std::string::npos,
          "a compatibility section");
    const struct {
        const char* system;
        const char* id;
    } systems[] = {
        {"Windows Vista", "{e2011457-1546-43c5-a5fe-008deee3d3f0}"},
        {"Windows 7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
        {"Windows 8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},
        {"Windows 8.1", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
        {"Windows 10 and 11", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
    };
    for (const auto& s : systems)
        Check(compatibility.find("<supportedos id=\"" + std::string(s.id) + "\"/>") != std::string::npos,
              std::string("declared as supported: ") + s.system);

    const std::string settings = Element(manifest, "windowssettings");
    const std::string dpiAware = Element(settings, "dpiaware");
    Check(dpiAware.find(">true</dpiaware>") != std::string::npos, "system DPI aware (dpiAware true)");
    const std::string dpiAwareness = Element(settings, "dpiawareness");
    Check(dpiAwareness.empty() || dpiAwareness.find(">system</dpiawareness>") != std::string::npos,
          "dpiAwareness, where given, is system");
    Check(manifest.find("name=\"microsoft.windows.common-controls\" version=\"6.0.0.0\"") != std::string::npos,
          "the common controls of version 6");
    Check(manifest.find("<requestedexecutionlevel level=\"requireadministrator\"") != std::string::npos,
          "elevation to administrator");

    return probe::Report();
}
