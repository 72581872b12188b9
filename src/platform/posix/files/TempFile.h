#pragma once
// A new file written beside its destination and given the destination's name only when
// it is complete, so that the destination is always either its old content or the
// complete new one.
#include <fcntl.h>

#include <string>

namespace setup::posix {

class TempFile {
public:
    TempFile() = default;
    ~TempFile();  // removes the file unless it was committed
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // The file is written without a name where the file system offers such files, so that
    // nothing is left of it if the process dies while writing; it is named only when
    // complete (see Commit). Elsewhere it is written under a hidden temporary name
    // (TemporaryName.h) beside the destination and renamed over it at the end; a process
    // killed meanwhile leaves that file behind (StaleTempFiles.h removes it later). The
    // file is locked (FileLock.h) from its making until it has the destination's name, so
    // that a live writer's file is never taken for a dead one, on this host or another.
    enum class Kind {
        kNew,        // the destination's name is expected to be free
        kReplacing,  // an existing file is expected under the destination's name
    };
    // Creates the file that is to become destination, a path relative to the directory
    // open as directoryFd (AT_FDCWD: the current directory), with mode (less the umask).
    // directoryFd must stay open until the file is committed or discarded. Fails as making
    // a file in that directory fails (ENOENT when it is missing).
    bool Create(int directoryFd, const std::string& destination, unsigned mode, Kind kind);
    // The same for the destination path, which is expected to exist.
    bool Create(const std::string& destination, unsigned mode);
    int Fd() const { return m_fd; }

    enum class Durability {
        kFlushed,  // on the disk before it takes the destination's name: survives a crash
        kNone,     // left to the file system, as a plain copy does: a crash of the machine
                   // soon after may lose it, but a failed or killed copy never leaves an
                   // incomplete file under the destination's name
    };
    // Gives the complete file the destination's name (after flushing it to the disk when
    // asked) and closes it: a name that is free is taken at once, an existing entry is
    // replaced by renaming over it; a file without a name gets a temporary one only for
    // that rename. On failure the file is removed, the destination is left as it was, and
    // errno tells why; ENOENT when the directory has gone meanwhile.
    bool Commit(Durability durability);

private:
    bool CreateNamed(unsigned mode);
    bool Publish();
    bool DirectoryGone() const;
    void Discard();
    // Locks the new file open as m_fd (named: under m_temporary, which it must still have).
    bool HoldLock(bool named);
    void ReleaseLock();

    int m_fd = -1;
    int m_lockFd = -1;  // the same open file, holding its lock
    int m_directory = AT_FDCWD;
    bool m_unnamed = false;
    bool m_replacing = false;
    std::string m_destination;  // relative to m_directory
    std::string m_temporary;    // the hidden name while named, relative to m_directory
};

// Whether files without a name can be given one here; false after an attempt showed that
// neither way of linking them works (old kernel without /proc). Copies then fall back to
// named temporary files.
bool UnnamedFilesUsable();

// Writes all of data to fd; false on an error.
bool WriteAll(int fd, const char* data, size_t size);

// Flushes the directory holding path, so that a rename in it survives a crash.
void SyncParentDirectory(const std::string& path);

}  // namespace setup::posix
