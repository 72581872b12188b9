/*
 * Defines copy_file_range and read for the whole test program and lets one waiting change run in
 * the middle of a matching call. ChangeOnFirstRead stores the change with the file's device and
 * inode; both functions ask TakeChange first, and the call that gets it moves half the length
 * before running it.
 */
#include "support/ChangingSource.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace setup::test {
namespace {

std::mutex g_mutex;
std::atomic<bool> g_armed{false};
dev_t g_device = 0;
ino_t g_inode = 0;
std::function<void()> g_change;

// The change for the file open as fd, taken once; none for any other file.
std::function<void()> TakeChange(int fd) {
    // This look without the lock spares ordinary reads the fstat and the mutex.
    if (!g_armed.load()) return {};
    struct stat source {};
    if (fstat(fd, &source) != 0) return {};
    std::lock_guard lock(g_mutex);
    // Asked again under the lock, as another thread may have taken the change since.
    if (!g_armed.load() || source.st_dev != g_device || source.st_ino != g_inode) return {};
    g_armed = false;
    return std::move(g_change);
}

}  // namespace

void ChangeOnFirstRead(const std::string& hostPath, std::function<void()> change) {
    struct stat st {};
    // A path that cannot be found arms nothing.
    if (stat(hostPath.c_str(), &st) != 0) return;
    std::lock_guard lock(g_mutex);
    g_device = st.st_dev;
    g_inode = st.st_ino;
    g_change = std::move(change);
    g_armed = true;
}

bool ChangePending() { return g_armed.load(); }

void CancelChange() {
    std::lock_guard lock(g_mutex);
    g_armed = false;
    g_change = nullptr;
}

}  // namespace setup::test

extern "C" ssize_t copy_file_range(int in, __off64_t* inOffset, int out, __off64_t* outOffset, size_t length,
                                   unsigned int flags) {
    if (std::function<void()> change = setup::test::TakeChange(in)) {
        // The system call is made directly, since the function's name would lead back here.
        const ssize_t copied = syscall(SYS_copy_file_range, in, inOffset, out, outOffset, length / 2, flags);
        change();
        return copied;
    }
    return syscall(SYS_copy_file_range, in, inOffset, out, outOffset, length, flags);
}

// The copy reads through its own buffer where it computes a fingerprint: the same change
// meets that read too.
extern "C" ssize_t read(int fd, void* buffer, size_t length) {
    if (std::function<void()> change = setup::test::TakeChange(fd)) {
        const ssize_t got = syscall(SYS_read, fd, buffer, length / 2);
        change();
        return got;
    }
    return syscall(SYS_read, fd, buffer, length);
}
