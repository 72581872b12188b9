/*
 * Opens a log for appending, either a regular file or the standard error output, and writes lines
 * to it that are converted from Windows-1252 to UTF-8. The kind of file is checked by path before
 * opening and again on the open descriptor, and only then does an object take the descriptor over.
 * That object remembers whether it owns the descriptor, so that destroying a log on standard error
 * leaves the stream open for the rest of the program.
 */
#include "platform/posix/files/PosixLogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/Cp1252.h"

namespace setup::posix {

namespace {

// A short write goes on from the first byte not yet written, and a signal only repeats the call. A
// result of 0 counts as failure, since the loop would otherwise never end.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::unique_ptr<PosixLogFile> PosixLogFile::Open(const std::string& hostPath, std::string& error) {
    // Only a regular file: a fifo would wait for a reader, a device is no log.
    const std::string notAFile = Cp1252ToUtf8("es ist keine Datei, sondern ein Ordner, ein Gerät oder eine Pipe");
    struct stat status {};
    if (::stat(hostPath.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        error = notAFile;
        return nullptr;
    }
    // Non-blocking, so that a fifo put there meanwhile is not waited on either.
    const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) {
        // Opening a fifo without a reader for non-blocking writing gives ENXIO, and a directory
        // gives EISDIR.
        error = errno == ENXIO || errno == EISDIR ? notAFile : std::strerror(errno);
        return nullptr;
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        error = notAFile;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::unique_ptr<PosixLogFile>(new PosixLogFile(fd, true));
}

std::unique_ptr<PosixLogFile> PosixLogFile::StandardError() {
    return std::unique_ptr<PosixLogFile>(new PosixLogFile(STDERR_FILENO, false));
}

PosixLogFile::~PosixLogFile() {
    if (m_owned) ::close(m_fd);
}

bool PosixLogFile::AppendLine(const std::string& text) {
    std::string line;
    AppendCp1252AsUtf8(line, text);
    // The newline joins the text before writing, so that the whole line goes out in one call.
    line += '\n';
    return WriteAll(m_fd, line);
}

}  // namespace setup::posix
