#pragma once
// Copying one file so that its destination is at every moment either what it was or the whole
// source: the copy is written beside it under a temporary name (Win32TemporaryName.h) and
// takes the destination's name only when it is complete and proven.
#include <cstdint>
#include <functional>
#include <string>

#include "base/Fingerprint.h"
#include "platform/win32/Win32SourceFile.h"

namespace setup::win32 {

// Told after each block written to the new file, with the bytes read so far.
using CopyProgress = std::function<void(uint64_t copied)>;

// Copies the file from to the file path to, replacing a file there (also a read-only, hidden
// or system one, which loses those attributes first) and making missing folders on the way.
// The source is opened once; its length, attributes and last write time are taken from that
// handle, and the new file gets the attributes and the last write time, as a copy by the
// system does. The new file takes the destination's name only when the bytes read equal the
// length the open source had and the source's length and last write time are still those at
// the end (when others could change it meanwhile); otherwise, on any failure, and when the
// process dies on the way, the destination stays as it was. It is renamed over the
// destination through its own handle where Windows offers that (Vista and later), else closed
// and moved (MoveFileEx; on the 95 family the old file is deleted first). Not flushed file by file: a crash of the machine may still lose files
// copied shortly before. A process that dies leaves its temporary file, which a later run
// removes (Win32StaleTempFiles.h). True on success.
bool CopyWholeFile(const char* from, const char* to, const CopyProgress& progress = {},
                   Fingerprint* fingerprint = nullptr);

// The same for a source already open (OpenSourceFile): its handle is closed on the way.
bool CopyOpenFile(const SourceFile& source, const char* to, const CopyProgress& progress = {},
                  Fingerprint* fingerprint = nullptr);

// Makes every folder on the way to the file path that is missing.
void MakeParentDirectories(const std::string& filePath);

}  // namespace setup::win32
