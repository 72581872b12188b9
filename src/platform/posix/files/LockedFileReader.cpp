#include "platform/posix/files/LockedFileReader.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/files/RegularFile.h"

namespace setup::posix {
namespace {

class LockedFileReader final : public IFileReader {
public:
    explicit LockedFileReader(int fd) : m_fd(fd) {}
    ~LockedFileReader() override { close(m_fd); }  // closing releases the lock

    bool ReadByte(char& byte) override {
        if (m_next == m_end) {
            if (m_failed) return false;
            ssize_t n;
            do {
                n = read(m_fd, m_buffer, sizeof m_buffer);
            } while (n < 0 && errno == EINTR);
            if (n <= 0) {
                m_failed = true;  // end of file or read error: no more bytes
                return false;
            }
            m_next = 0;
            m_end = static_cast<size_t>(n);
        }
        byte = m_buffer[m_next++];
        return true;
    }

private:
    int m_fd;
    bool m_failed = false;
    size_t m_next = 0;
    size_t m_end = 0;
    char m_buffer[16 * 1024];
};

}  // namespace

std::unique_ptr<IFileReader> OpenLockedReader(const std::string& hostPath) {
    const int fd = OpenRegularFile(hostPath);
    if (fd < 0) return nullptr;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return nullptr;
    }
    return std::make_unique<LockedFileReader>(fd);
}

}  // namespace setup::posix
