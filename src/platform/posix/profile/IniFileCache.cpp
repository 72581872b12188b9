#include "platform/posix/profile/IniFileCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/posix/files/RegularFile.h"
#include "platform/posix/profile/IniFile.h"

namespace setup::posix {
namespace {

// The coarsest modification time stamp of the file systems a medium comes on (FAT).
constexpr int64_t kStampGranularity = 2'000'000'000;

int64_t Nanoseconds(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// The whole file, or nothing when it cannot be read to its end.
bool ReadAll(int fd, std::string& bytes) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace

std::shared_ptr<const IniDocument> IniFileCache::Load(const std::string& hostPath) {
    struct stat st {};
    if (m_document && m_trusted && hostPath == m_path && stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        const Identity now{st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim)};
        if (now == m_identity) return m_document;
    }

    m_document.reset();
    m_trusted = false;
    timespec started{};
    clock_gettime(CLOCK_REALTIME, &started);
    const int fd = OpenRegularFile(hostPath);
    if (fd < 0) return std::make_shared<const IniDocument>();
    std::string bytes;
    // The status of what is read, taken before reading: a change while reading makes it
    // differ next time.
    const bool read = fstat(fd, &st) == 0 && ReadAll(fd, bytes);
    close(fd);
    if (!read) return std::make_shared<const IniDocument>();
    ++m_reads;
    m_path = hostPath;
    m_identity = Identity{st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim)};
    m_trusted = m_identity.modified + kStampGranularity < Nanoseconds(started);
    m_document = std::make_shared<const IniDocument>(ParseIni(DecodeIniText(bytes)).sections);
    return m_document;
}

}  // namespace setup::posix
