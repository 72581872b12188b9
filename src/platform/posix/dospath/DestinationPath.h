#pragma once
// Where an entry that this program makes under a DOS path goes on the host: the host
// directory the path's directory part maps to, and the name to make there. Copying many
// files into one directory asks this once per file, so the directory's mapping is kept,
// with the directory open, for a short while (NameCache.h's period for directories being
// written into) instead of being looked up file by file; files are then made relative to
// the open directory.
#include <fcntl.h>

#include <memory>
#include <optional>
#include <string>

namespace setup::posix {

// An open directory (a path descriptor), shared by the kept mapping and its users.
class DirectoryHandle {
public:
    explicit DirectoryHandle(int fd) : m_fd(fd) {}
    ~DirectoryHandle();
    DirectoryHandle(const DirectoryHandle&) = delete;
    DirectoryHandle& operator=(const DirectoryHandle&) = delete;
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

struct Destination {
    std::string directory;  // the host directory that holds the entry
    std::shared_ptr<const DirectoryHandle> handle;  // that directory, open; null when missing
    std::string name;        // the host name: an entry's whose name equals the given one
                             // without regard to case, else the given name in UTF-8
    bool nameTaken = false;  // such an entry was there, as far as the kept names tell
    std::string dosName;     // the name as given (Windows-1252)

    std::string Path() const { return directory == "/" ? "/" + name : directory + "/" + name; }
    // The entry as a descriptor and a path relative to it; only with a handle.
    int DirectoryFd() const { return handle->Fd(); }
    const std::string& RelativePath() const { return name; }
};

enum class Lookup {
    kKept,   // a directory mapped a moment ago and its kept names may be used
    kFresh,  // look both up again (after the kept mapping led to a missing directory)
    kMake,   // as kFresh, and make the directory with any missing parents
};

// The destination of dosPath. Nothing for an unmapped drive, a path that names no entry
// (a drive's root), or a directory reached only through a symbolic link below the drive's
// directory that belongs to someone else (see TargetDirectory.h). A directory is opened
// only when it is there (or made); the first time in a run, the temporary files a killed
// run left in it are removed (StaleTempFiles.h).
std::optional<Destination> PlaceDestination(const std::string& dosPath, Lookup lookup = Lookup::kKept);

// Tells the kept mappings that this program has just made the directory dosPath as
// destination, so that the first file copied into it need not look it up.
void NoteDestinationDirectoryMade(const std::string& dosPath, const Destination& destination);

}  // namespace setup::posix
