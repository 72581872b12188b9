/*
 * Initialisation order matters: both wrappers take the interfaces from Sys() while the previous
 * platform is still in force, then m_inForce receives the changed copy.
 */
#include "run/LoggedPlatform.h"

namespace setup {

namespace {

Platform WithLogging(IUserInterface& ui, IRegistry& registry) {
    Platform platform = Sys();
    platform.ui = &ui;
    platform.registry = &registry;
    return platform;
}

}  // namespace

LoggedPlatform::LoggedPlatform(CSetupLog& log)
    : m_ui(*Sys().ui, log), m_registry(*Sys().registry, log), m_inForce(WithLogging(m_ui, m_registry)) {}

}  // namespace setup
