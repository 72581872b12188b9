/*
 * Writes log lines, converted from Windows-1252 to UTF-8, to a file opened for appending or to
 * standard error, and writes whole files in one call. Both ways share one loop that carries on
 * after a short write.
 */
#include "platform/posix/PosixLogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/Cp1252.h"

namespace setup::posix {

namespace {

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // Interrupted before a byte was written: nothing advanced, so the same range is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::unique_ptr<PosixLogFile> PosixLogFile::Open(const std::string& hostPath, std::string& error) {
    const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<PosixLogFile>(new PosixLogFile(fd, true));
}

std::unique_ptr<PosixLogFile> PosixLogFile::StandardError() {
    return std::unique_ptr<PosixLogFile>(new PosixLogFile(STDERR_FILENO, false));
}

PosixLogFile::~PosixLogFile() {
    // Standard error belongs to the process and must stay open.
    if (m_owned) ::close(m_fd);
}

bool PosixLogFile::AppendLine(const std::string& text) {
    std::string line;
    AppendCp1252AsUtf8(line, text);
    line += '\n';
    return WriteAll(m_fd, line);
}

bool WriteWholeFile(const std::string& hostPath, const std::string& bytes) {
    const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, bytes);
    // close stands first so that the descriptor is released after a failed write too; its result
    // counts because some file systems report write errors only there.
    return ::close(fd) == 0 && written;
}

}  // namespace setup::posix
