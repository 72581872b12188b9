#pragma once
// The application object: the whole wizard runs inside its per-instance initialisation.
#include <string>

namespace setup {

class CSetupApp {
public:
    virtual ~CSetupApp() = default;
    // Creates the setup data, reads the catalogue, runs the wizard and tidies up.
    // Returns false: the program ends without a message loop.
    virtual bool InitInstance();
};

// The application title: the executable's file name without its extension.
std::string AppTitle();

// Drive and directory of an executable's full path, ending in a backslash.
std::string SourceDirectoryOf(const std::string& modulePath);

}  // namespace setup
