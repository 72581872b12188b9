#include "run/RunFrame.h"

#include "res/Strings.h"
#include "run/ExitCode.h"

namespace setup {

bool CRunFrame::Start() {
    m_log.Line(STR_PROGRAM_VERSION ", gestartet mit: " +
               (m_options.commandLine.empty() ? std::string("(keine Schalter)") : m_options.commandLine));
    for (const std::string& problem : m_options.problems) m_log.Line("Fehler: " + problem);
    return m_options.problems.empty();
}

int CRunFrame::Finish(int code, const std::function<std::string(int)>& meaning) {
    // A run that went through but whose log could not be kept is not reported as a success;
    // the last line itself may be the one that fails.
    if (code == kExitInstalled && m_log.Failed()) code = kExitCannotStart;
    m_log.Line("Ende mit Exitcode " + std::to_string(code) + ": " + meaning(code));
    if (code == kExitInstalled && m_log.Failed()) code = kExitCannotStart;
    return code;
}

int CRunFrame::Finish(int code) { return Finish(code, ExitCodeMeaning); }

}  // namespace setup
