#pragma once
// File-system operations the program needs. Paths are 8-bit Windows-1252 strings with
// backslashes; a backend maps them to its own file system.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Ui.h"

namespace setup {

struct FindEntry {
    std::string name;      // the entry's name
    std::string fullPath;  // the pattern's directory, a backslash, the name
    bool isDirectory = false;
    bool isDots = false;   // "." or ".."
    // A directory that is a link (symbolic link, junction): never descended into, so a
    // link cycle cannot make a walk loop or count a tree twice. A link to a file is
    // reported as the file it points to.
    bool isDirectoryLink = false;
    // The entry is a link of any kind (symbolic link to a file or a directory, dangling
    // link, junction or other reparse point), whatever it points to.
    bool isLink = false;
    uint64_t size = 0;     // length of a file in bytes, all 64 bits
};

// One running directory search. Delivers every entry once, in the order the file system
// gives, including "." and ".." and entries of every attribute.
class IDirectorySearch {
public:
    virtual ~IDirectorySearch() = default;
    // Fills the next entry; false when there is none left.
    virtual bool Next(FindEntry& entry) = 0;
};

// The shell copy request for one file (FO_COPY).
inline constexpr unsigned kFoCopy = 2;
inline constexpr unsigned kFofSilent = 0x0004;
inline constexpr unsigned kFofNoConfirmation = 0x0010;
inline constexpr unsigned kFofNoConfirmMkdir = 0x0200;

struct CopyRequest {
    WindowHandle owner = nullptr;
    unsigned func = kFoCopy;
    const char* from = nullptr;  // one path, followed by two NUL bytes
    const char* to = nullptr;    // one destination file path, followed by two NUL bytes
    unsigned flags = 0;
};

// Sequential reader of one file, opened for reading with no sharing.
class IFileReader {
public:
    virtual ~IFileReader() = default;
    // Reads one byte; false at the end of the file or on a read error.
    virtual bool ReadByte(char& byte) = 0;
};

class IFileSystem {
public:
    virtual ~IFileSystem() = default;

    // Starts a search on "directory\*.*"; null when nothing matches (missing or unreadable).
    virtual std::unique_ptr<IDirectorySearch> FindFirst(const std::string& pattern) = 0;
    // Creates one directory whose parent exists.
    virtual bool MakeDirectory(const std::string& path) = 0;
    // Copies one file: replaces an existing destination and creates missing directories
    // without asking, shows no progress. True on success.
    virtual bool CopyOneFile(const CopyRequest& request) = 0;
    virtual bool FileExists(const std::string& path) = 0;
    // Sets the file's attributes to none (writable), keeping its time stamps to the second.
    virtual bool ResetAttributes(const std::string& path) = 0;
    // Null when the file cannot be opened.
    virtual std::unique_ptr<IFileReader> OpenForReading(const std::string& path) = 0;
    // Full path of the running executable.
    virtual std::string ModuleFileName() = 0;
    // True when both paths name the same existing directory, however they reach it (another
    // drive mapped to it, a link, another letter case). This default compares the texts.
    virtual bool SameDirectory(const std::string& a, const std::string& b);
};

}  // namespace setup
