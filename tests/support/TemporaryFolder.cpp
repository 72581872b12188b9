/*
 * Makes a uniquely named folder on construction and deletes its tree on destruction in two walks,
 * rights first, removal second.
 */
#include "support/TemporaryFolder.h"

#include <ftw.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace setup::test {

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    // mkdtemp overwrites the six X in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("no temporary folder " + pattern + ": " + std::strerror(errno));
    m_path = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // Every folder searchable and writable again, then everything removed from the inside out.
    nftw(m_path.c_str(), [](const char* p, const struct stat* st, int type, FTW*) {
        // Only the owner's rights are added: 0555 becomes 0755.
        if (type == FTW_D || type == FTW_DNR) chmod(p, (st->st_mode & 07777) | S_IRWXU);
        return 0;
    }, 16, FTW_PHYS);
    // Contents come before their folder, since remove fails on a folder that is not empty.
    nftw(m_path.c_str(), [](const char* p, const struct stat*, int, FTW*) { return std::remove(p); }, 16,
         FTW_DEPTH | FTW_PHYS);
}

}  // namespace setup::test
