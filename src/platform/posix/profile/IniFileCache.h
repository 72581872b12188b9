#pragma once
// The last initialisation file read, kept parsed while it is unchanged, as the Windows
// profile functions keep theirs: a catalogue is asked several questions per section, and
// reading and parsing the whole file for each would make reading it quadratic.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/posix/profile/IniDocument.h"

namespace setup::posix {

class IniFileCache {
public:
    // The file at the host path, parsed; an empty document when it is missing, not a
    // regular file or unreadable. The kept one is used again while the path names a file
    // of the same device, inode, size and modification time. A file changed so shortly
    // before it was read that a later change could keep its time stamp (the stamp is
    // coarse, on some file systems two seconds) is read again on the next call.
    std::shared_ptr<const IniDocument> Load(const std::string& hostPath);

    // How many times a file was read and parsed, for the benchmarks.
    uint64_t Reads() const { return m_reads; }

private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        int64_t modified = 0;  // nanoseconds
        bool operator==(const Identity&) const = default;
    };

    std::string m_path;
    Identity m_identity;
    bool m_trusted = false;
    std::shared_ptr<const IniDocument> m_document;
    uint64_t m_reads = 0;
};

}  // namespace setup::posix
