#pragma once
// Files the user names on the command line for the program to read whole or to replace
// whole (the answer file). Only regular files are read or replaced: a folder, a device, a
// pipe or the like is refused at once, never opened in a way that could wait.
#include <cstddef>
#include <string>

namespace setup {

class IRequestedFiles {
public:
    enum class State {
        kRead,        // the whole content is in bytes
        kMissing,     // there is no such file (or no such folder)
        kNotRegular,  // a folder, a device, a pipe: not a file
        kTooLarge,    // larger than the limit
        kUnreadable,  // there, but it cannot be read (no right, a read error)
    };
    virtual ~IRequestedFiles() = default;
    // Reads the file at path whole, if it holds no more than limit bytes.
    virtual State Read(const std::string& path, size_t limit, std::string& bytes) = 0;
    // Writes bytes as the file at path: complete beside it first, then put in its place,
    // so that path holds either its old content or all of the new. Something at path that
    // is not a regular file is left alone. False when it could not be done.
    virtual bool Replace(const std::string& path, const std::string& bytes) = 0;
};

}  // namespace setup
