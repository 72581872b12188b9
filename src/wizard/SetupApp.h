#pragma once
// The application object: the whole wizard runs inside its per-instance initialisation.
#include "model/RunEvents.h"
#include "model/SetupOptions.h"

namespace setup {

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
    // How the copy works, from the command line.
    CopySettings m_copySettings;
};

}  // namespace setup
