/*
 * Answers case-blind look-ups of a name in a host directory from a short list of directories whose
 * names were read before. A look-up compares a fresh stamp of the directory with the kept one and
 * reads the directory again only when the two differ; names are then found through a hash map
 * keyed by their folded Windows-1252 form. A name the program adds itself is entered directly and
 * the stamp renewed, which saves that reading. One mutex guards the list, which both public
 * functions change.
 */
#include "platform/posix/NameCache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/posix/Cp1252.h"
#include "platform/posix/HostDirectory.h"

namespace setup::posix {
namespace {

constexpr size_t kKeptDirectories = 4;

struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    off_t size = 0;
    nlink_t links = 0;

    bool operator==(const Stamp& other) const {
        return device == other.device && inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec && size == other.size && links == other.links;
    }
};

Stamp StampOf(const struct stat& st) { return Stamp{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, st.st_size, st.st_nlink}; }

std::optional<Stamp> StampOf(const std::string& dir) {
    struct stat st {};
    if (stat(dir.empty() ? "." : dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return StampOf(st);
}

std::string Folded(std::string_view cp1252) {
    std::string folded(cp1252);
    for (char& c : folded) c = UpperCp1252(c);
    return folded;
}

struct KeptDirectory {
    std::string dir;
    std::optional<Stamp> stamp;  // none until read
    std::unordered_map<std::string, std::string> byFoldedName;  // folded Windows-1252 -> host name

    void Add(std::string_view hostName) {
        std::string converted;
        if (!AppendUtf8AsCp1252(converted, hostName)) return;  // not nameable in Windows-1252
        auto [it, inserted] = byFoldedName.try_emplace(Folded(converted), hostName);
        // Several host names can fold to the same key. Keeping the smaller one makes the answer
        // independent of the order in which readdir delivers them: of "readme" and "README" the
        // second wins, as 'R' (0x52) sorts before 'r' (0x72).
        if (!inserted && hostName < it->second) it->second = hostName;
    }
};

bool Read(KeptDirectory& kept) {
    std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(kept.dir.empty() ? "." : kept.dir.c_str()), closedir);
    if (!stream) return false;
    kept.byFoldedName.clear();
    while (const dirent* entry = readdir(stream.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") kept.Add(name);
    }
    return true;
}

std::mutex g_mutex;
std::list<KeptDirectory> g_kept;  // most recently used first

}  // namespace

std::optional<std::string> FindNameNoCase(const std::string& dir, std::string_view name,
                                          const struct stat* dirStatus) {
    const auto stamp = dirStatus ? std::optional<Stamp>(StampOf(*dirStatus)) : StampOf(dir);
    if (!stamp) return std::nullopt;
    std::lock_guard lock(g_mutex);
    auto it = g_kept.begin();
    while (it != g_kept.end() && it->dir != dir) ++it;
    if (it == g_kept.end()) {
        // The back is the least recently used directory; dropping it before the insertion keeps
        // the list within its limit.
        if (g_kept.size() >= kKeptDirectories) g_kept.pop_back();
        g_kept.push_front(KeptDirectory{dir, std::nullopt, {}});
        it = g_kept.begin();
    } else if (it != g_kept.begin()) {
        // Relinks the node at the front without copying its map.
        g_kept.splice(g_kept.begin(), g_kept, it);
        it = g_kept.begin();
    }
    if (!it->stamp || !(*it->stamp == *stamp)) {
        if (!Read(*it)) {
            g_kept.erase(it);
            return std::nullopt;
        }
        // This stamp was taken before the reading, so a change made meanwhile can still show as a
        // difference at the next look-up.
        it->stamp = *stamp;
    }
    const auto found = it->byFoldedName.find(Folded(name));
    if (found == it->byFoldedName.end()) return std::nullopt;
    return found->second;
}

void NoteNameAdded(const std::string& hostPath) {
    const std::string dir = ParentDirectory(hostPath);
    const size_t slash = hostPath.find_last_of('/');
    const std::string_view name = slash == std::string::npos ? std::string_view(hostPath)
                                                            : std::string_view(hostPath).substr(slash + 1);
    std::lock_guard lock(g_mutex);
    for (auto& kept : g_kept) {
        // Directories are matched by the text of their path, so another spelling of the same
        // directory is a separate entry and learns of the new name only through its stamp.
        if (kept.dir != dir) continue;
        const auto stamp = StampOf(dir);
        if (!stamp) return;
        kept.Add(name);
        kept.stamp = *stamp;
        return;
    }
}

}  // namespace setup::posix
