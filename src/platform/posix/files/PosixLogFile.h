#pragma once
// The log of a run from the command line on Linux: a file opened for appending, or the
// standard error output. Lines are written as UTF-8, each with one write call, so that
// lines of two runs sharing a log do not mix.
#include <memory>
#include <string>

#include "platform/LogFile.h"

namespace setup::posix {

class PosixLogFile final : public ILogFile {
public:
    // The file at hostPath (a Linux path), created when missing; null when it cannot be
    // opened for appending or is no regular file, with the reason (German) in error.
    static std::unique_ptr<PosixLogFile> Open(const std::string& hostPath, std::string& error);
    // The standard error output.
    static std::unique_ptr<PosixLogFile> StandardError();
    ~PosixLogFile() override;
    PosixLogFile(const PosixLogFile&) = delete;
    PosixLogFile& operator=(const PosixLogFile&) = delete;

    bool AppendLine(const std::string& text) override;

private:
    PosixLogFile(int fd, bool owned) : m_fd(fd), m_owned(owned) {}
    int m_fd;
    bool m_owned;
};

}  // namespace setup::posix
