#pragma once
// The platform in force for one run, as it was but with every message shown and every
// registry change also put into the run's log; the previous one again when the object ends.
#include "platform/Platform.h"
#include "run/LoggingUserInterface.h"
#include "run/RegistryRecorder.h"
#include "run/SetupLog.h"

namespace setup {

class LoggedPlatform {
public:
    explicit LoggedPlatform(CSetupLog& log);
    LoggedPlatform(const LoggedPlatform&) = delete;
    LoggedPlatform& operator=(const LoggedPlatform&) = delete;

private:
    CLoggingUserInterface m_ui;
    CRegistryRecorder m_registry;
    ScopedPlatform m_inForce;
};

}  // namespace setup
