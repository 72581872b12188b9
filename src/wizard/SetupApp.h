#pragma once
// The application object: the whole wizard runs inside its per-instance initialisation.
#include <string>

#include "model/RunEvents.h"
#include "model/SetupOptions.h"

namespace setup {

class CSetupData;

class CSetupApp {
public:
    virtual ~CSetupApp() = default;
    // Creates the setup data, reads the catalogue, runs the wizard and tidies up.
    // Returns false: the program ends without a message loop.
    virtual bool InitInstance();

    // Answers given in advance, which the pages start with; null for a plain run.
    const SetupAnswers* m_pAnswers = nullptr;
    // Who is told about the run; null for a plain run.
    IRunEvents* m_pEvents = nullptr;
};

// The application title: the executable's file name without its extension.
std::string AppTitle();

// Drive and directory of an executable's full path, ending in a backslash.
std::string SourceDirectoryOf(const std::string& modulePath);

// Puts answers given in advance into freshly read setup data: the target directory, the
// installation type, and the presets the pages look at. Every named stock must be in the
// catalogue, offered (a stock number) and present on the medium, and the directory must
// be a full path that fits. False, after the problem has been shown as a message, when
// they cannot be used.
bool PresetAnswers(CSetupData& data, const SetupAnswers& answers);

}  // namespace setup
