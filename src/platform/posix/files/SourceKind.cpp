#include "platform/posix/files/SourceKind.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace setup::posix {
namespace {

// File-system types (statfs f_type) whose every request travels to another machine or
// process. FUSE counts among them: sshfs, SMB and cloud mounts are its common uses.
constexpr uint32_t kNetworkTypes[] = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x65735546,  // FUSE
    0x01021997,  // 9P
    0x00C36400,  // Ceph
    0x5346414F,  // AFS
};
// Discs: each file costs the drive a seek.
constexpr uint32_t kDiscTypes[] = {
    0x9660,      // ISO 9660
    0x15013346,  // UDF
};

bool Among(uint32_t type, const auto& types) {
    for (const uint32_t t : types)
        if (t == type) return true;
    return false;
}

// The rotational flag of the block device (or of the disk a partition belongs to): 1
// rotating, 0 not; -1 when there is none to read (no block device behind the file system).
int Rotational(dev_t device) {
    const std::string base = "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    for (const char* flag : {"/queue/rotational", "/../queue/rotational"}) {
        std::ifstream in(base + flag);
        int value = -1;
        if (in >> value) return value;
    }
    return -1;
}

}  // namespace

SourceKind HostSourceKind(const std::string& hostPath) {
    struct statfs fs {};
    if (statfs(hostPath.c_str(), &fs) != 0) return SourceKind::kUnknown;
    const auto type = static_cast<uint32_t>(fs.f_type);
    if (Among(type, kNetworkTypes)) return SourceKind::kNetwork;
    if (Among(type, kDiscTypes)) return SourceKind::kSeeking;
    struct stat st {};
    if (stat(hostPath.c_str(), &st) != 0) return SourceKind::kUnknown;
    switch (Rotational(st.st_dev)) {
        case 1: return SourceKind::kSeeking;
        case 0: return SourceKind::kNoSeek;
        default: return SourceKind::kUnknown;  // memory, overlay and the like
    }
}

}  // namespace setup::posix
