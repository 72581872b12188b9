#pragma once
// A new file written beside its destination under a temporary name and then renamed over
// it, so that the destination is always either its old content or the complete new one.
// Where there is no destination yet, the file may instead be made under the destination's
// own name and removed again if it cannot be completed.
#include <string>

namespace setup::posix {

class TempFile {
public:
    TempFile() = default;
    ~TempFile();  // removes the temporary file unless it was committed
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Creates the temporary file in the destination's directory, with mode (less the umask).
    bool Create(const std::string& destination, unsigned mode);
    // Creates the destination itself, which must not exist yet (EEXIST otherwise).
    bool CreateInPlace(const std::string& destination, unsigned mode);
    int Fd() const { return m_fd; }
    enum class Durability {
        kFlushed,  // on the disk before it takes the destination's name: survives a crash
        kNone,     // left to the file system, as a plain copy does
    };
    // Closes the file (after flushing it to the disk when asked) and renames it over the
    // destination; on failure the file is removed and the destination left as it was.
    bool Commit(Durability durability);

private:
    void Discard();

    int m_fd = -1;
    std::string m_path;  // the file being written; the destination itself when made in place
    std::string m_destination;
};

// Writes all of data to fd; false on an error.
bool WriteAll(int fd, const char* data, size_t size);

// Flushes the directory holding path, so that a rename in it survives a crash.
void SyncParentDirectory(const std::string& path);

}  // namespace setup::posix
