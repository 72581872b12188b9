#pragma once
// A copy's source: opened once, and its length, attributes and last write time asked through
// that handle alone.
#include <windows.h>

#include <cstdint>
#include <string>

namespace setup::win32 {

struct SourceFile {
    HANDLE handle = INVALID_HANDLE_VALUE;
    uint64_t size = 0;
    FILETIME written{};
    DWORD attributes = 0;
    // Opened without sharing it for writing or deleting: while it is open no one else can
    // change it (nor open it to), so the copy need not ask again at its end whether it changed.
    bool unchangeable = false;
    // Read ahead: the whole file, read right after it was opened; the copy writes these bytes
    // and reads nothing more.
    bool readAhead = false;
    std::string content;
};

// Opens the file at path for reading, sharing it as share tells (FILE_SHARE_...), and asks
// what the copy needs to know of it. False, with nothing left open, when it cannot be opened,
// is a folder, or cannot be asked.
bool OpenSourceFile(const char* path, DWORD share, SourceFile& source);

// Reads the whole of the open, unchangeable source into content; false, with the file's
// position no longer known, when it cannot be read to its length.
bool ReadAhead(SourceFile& source);

// Length and last write time of the open file; false when they cannot be asked.
bool LengthAndTime(HANDLE file, uint64_t& size, FILETIME& written);

}  // namespace setup::win32
