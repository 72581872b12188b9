#pragma once
// The record of a run: one line per event, each with its local date and time.
#include <functional>
#include <string>

#include "platform/LogFile.h"

namespace setup {

class CSetupLog {
public:
    // file may be null: nothing is recorded.
    // required: a file the user asked for, so that losing lines is a failure of the run
    // (Failed); the standard error output is not.
    explicit CSetupLog(ILogFile* file, bool required = true) : m_file(file), m_required(required) {}

    // "2024-05-17 14:03:22 <text>". A line break in text becomes " / " and any other
    // control character a blank, so that every event stays one line and nothing in it
    // acts on a terminal that shows it.
    void Line(const std::string& text);

    // True once a line of a required log could not be written.
    bool Failed() const { return m_failed && m_required; }
    // Told once, when the first line of a required log cannot be written.
    std::function<void()> onFailure;

private:
    ILogFile* m_file;
    bool m_required;
    bool m_failed = false;
};


}  // namespace setup
