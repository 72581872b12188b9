// The machine-wide lock of PosixFileSystem: a lock on a file beside the registry file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/posix/dospath/DosPath.h"
#include "platform/posix/dospath/HostDirectory.h"
#include "platform/posix/dospath/HostPath.h"
#include "platform/posix/files/FileLock.h"
#include "platform/posix/files/PosixFileSystem.h"
#include "platform/posix/registry/RegistryFile.h"

namespace setup::posix {

namespace {

// Held on "<registry file>.bestaende.lock", which is removed when the lock is let go (while
// still held, so that no one takes the lock on a file without a name).
class MachineLock final : public IMachineLock {
public:
    MachineLock(std::string path, int fd) : m_path(std::move(path)), m_fd(fd) {}
    ~MachineLock() override {
        unlink(m_path.c_str());
        close(m_fd);
    }

private:
    std::string m_path;
    int m_fd;
};

// Whether fd is still the file of that name.
bool StillNamed(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// The refusal of a lock file that is a link, a folder or anything but a regular file.
std::string NotALockFile(const std::string& shown) {
    return "Die Sperrdatei " + shown +
           " ist keine gewöhnliche Datei (eine Verknüpfung, ein Ordner oder ein Gerät); als Sperre dient nur eine "
           "gewöhnliche Datei. Bitte entfernen Sie sie.";
}

}  // namespace

std::unique_ptr<IMachineLock> PosixFileSystem::LockStocks(int waitMilliseconds, std::string& refusal) {
    const std::string path = DefaultRegistryPath() + ".bestaende.lock";
    const std::string shown = ToDosPath(path);
    if (!MakeHostDirectories(ParentDirectory(path))) {
        refusal = "Der Ordner der Sperrdatei " + shown + " lässt sich nicht anlegen.";
        return nullptr;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    while (true) {
        // Never through a link: the lock file is a regular file of its own or nothing.
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        struct stat st {};
        if (fd >= 0 && fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
            close(fd);
            refusal = NotALockFile(shown);
            return nullptr;
        }
        if (fd < 0) {
            const int error = errno;
            refusal = lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)
                          ? NotALockFile(shown)
                          : "Die Sperrdatei " + shown + " lässt sich nicht öffnen (" + std::strerror(error) + ").";
            return nullptr;
        }
        const LockState state = LockWholeFile(fd, true, false);
        // A file system without locks has nothing to hold.
        if (state == LockState::kUnsupported) return std::make_unique<MachineLock>(path, fd);
        if (state == LockState::kHeld && StillNamed(fd, path)) return std::make_unique<MachineLock>(path, fd);
        close(fd);
        if (state == LockState::kFailed) {
            refusal = "Die Sperrdatei " + shown + " lässt sich nicht sperren.";
            return nullptr;
        }
        // Busy, or its holder removed it meanwhile: try again until the time is up.
        if (std::chrono::steady_clock::now() >= until) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(state == LockState::kHeld ? 0 : 100));
    }
}

}  // namespace setup::posix
