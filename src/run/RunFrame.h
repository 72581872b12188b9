#pragma once
// The start and the end that every run with switches shares, whatever it does (install,
// status, verify, repair, remove, check a medium): the first line of the log names the
// program's version and the command line, a command line with problems is refused before
// anything is done, and the last line gives the exit code with its meaning. A run whose
// log could not be written to its end never ends with 0.
#include <functional>
#include <string>

#include "model/SetupOptions.h"
#include "run/SetupLog.h"

namespace setup {

class CRunFrame {
public:
    CRunFrame(const SetupOptions& options, CSetupLog& log) : m_options(options), m_log(log) {}

    // Writes the first line. When the command line has problems, logs each as
    // "Fehler: <problem>" and returns false: nothing may be done, and the run ends with
    // Finish(kExitCannotStart).
    bool Start();

    // Writes the last line, "Ende mit Exitcode N: <meaning>", and returns the code the
    // program ends with: 1 in place of 0 when the log has failed. meaning gives the words
    // for a code in this kind of run.
    int Finish(int code, const std::function<std::string(int)>& meaning);
    int Finish(int code);

private:
    const SetupOptions& m_options;
    CSetupLog& m_log;
};

}  // namespace setup
