/*
 * Collects a file block by block under a lock that is tried once, without waiting; after a failed
 * read or an exceeded limit, bytes keeps what was gathered so far.
 */
#include "platform/posix/files/LockedFileReader.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/files/RegularFile.h"

namespace setup::posix {

ReadResult ReadLockedFile(const std::string& hostPath, uint64_t limit, std::string& bytes) {
    bytes.clear();
    const int fd = OpenRegularFile(hostPath);
    if (fd < 0) return ReadResult::kCannotOpen;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return ReadResult::kCannotOpen;
    }
    ReadResult result = ReadResult::kRead;
    char buffer[16 * 1024];
    for (;;) {
        ssize_t n;
        do {
            n = read(fd, buffer, sizeof buffer);
        } while (n < 0 && errno == EINTR);
        if (n == 0) break;
        if (n < 0) {
            result = ReadResult::kFailedPartWay;
            break;
        }
        // Cannot wrap, since bytes never grows past limit. With limit 20000, a first read of 16384
        // leaves room 3616; a second of 5000 adds only 3616 and gives kTooLarge.
        const uint64_t room = limit - bytes.size();
        if (static_cast<uint64_t>(n) > room) {
            bytes.append(buffer, static_cast<size_t>(room));
            result = ReadResult::kTooLarge;
            break;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);  // closing releases the lock
    return result;
}

}  // namespace setup::posix
