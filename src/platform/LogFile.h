#pragma once
// The log of a run from the command line: a text file that lines are appended to.
#include <string>

namespace setup {

class ILogFile {
public:
    virtual ~ILogFile() = default;
    // Appends one line: Windows-1252 text without a line break, stored as UTF-8 with the
    // platform's line end. False when it could not be written.
    virtual bool AppendLine(const std::string& text) = 0;
};

}  // namespace setup
