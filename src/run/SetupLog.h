#pragma once
// The record of a run: one line per event, each with its local date and time.
#include <string>

#include "platform/LogFile.h"

namespace setup {

class CSetupLog {
public:
    // file may be null: nothing is recorded.
    explicit CSetupLog(ILogFile* file) : m_file(file) {}

    // "2024-05-17 14:03:22 <text>". A line break in text becomes " / " and any other
    // control character a blank, so that every event stays one line.
    void Line(const std::string& text);

private:
    ILogFile* m_file;
};

// text as one log line (see CSetupLog::Line), without the time.
std::string OneLine(const std::string& text);

}  // namespace setup
