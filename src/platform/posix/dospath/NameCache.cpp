/*
 * Answers case-blind look-ups from a short list of directory listings held in memory, each a map
 * from folded name to host name. Both look-ups fetch or create the directory's entry under one
 * mutex, read the directory if the entry cannot be used, then search the map. They differ in what
 * makes an entry usable: one compares a status stamp, the other a time limit. The note functions
 * record this program's own additions and clear the stamp, so the first look-up reads again while
 * the second goes on using the names.
 */
#include "platform/posix/dospath/NameCache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "base/PathText.h"
#include "base/Cp1252.h"
#include "platform/posix/dospath/HostPath.h"
#include "base/TextCase.h"

namespace setup::posix {
namespace {

using Clock = std::chrono::steady_clock;

// Entries are found by a linear scan, so this bounds the scan as well as the memory.
constexpr size_t kKeptDirectories = 8;
// A read of 100 ms is trusted for 5 s; with a period of one second, the factor matters only for
// reads longer than 20 ms.
constexpr int kReadCostFactor = 50;

// Held as a raw tick count so that it can be atomic: the setter and getter work without g_mutex. A
// new value affects later reads, not time limits already set.
std::atomic<Clock::rep> g_trustPeriod{std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)).count()};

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

struct KeptDirectory {
    std::string dir;
    bool known = false;          // the names below are the directory's (read, or made empty)
    std::optional<Stamp> stamp;  // the status they belong to; none after an addition of ours
    Clock::time_point trustedUntil{};  // for the look-ups while writing
    struct Names {
        std::string first;     // host name, the first in byte order
        bool several = false;  // more than one name folds alike
    };
    std::unordered_map<std::string, Names> byFoldedName;  // folded Windows-1252 -> host names

    void Add(std::string_view hostName) {
        std::string converted;
        if (!AppendUtf8AsCp1252(converted, hostName)) return;  // not nameable in Windows-1252
        Add(converted, hostName);
    }

    // Keeps the smallest host name in byte order whatever order the entries arrive in: "Readme"
    // followed by "README" sets several and leaves "README" in first. Adding the same host name
    // again changes nothing, so noting a name already read is harmless.
    void Add(std::string_view cp1252Name, std::string_view hostName) {
        auto [it, inserted] = byFoldedName.try_emplace(Folded(cp1252Name), Names{std::string(hostName)});
        if (inserted || hostName == it->second.first) return;
        it->second.several = true;
        if (hostName < it->second.first) it->second.first = hostName;
    }

    const Names* Find(std::string_view name) const {
        const auto found = byFoldedName.find(Folded(name));
        return found == byFoldedName.end() ? nullptr : &found->second;
    }
};

// Replaces the names with a fresh listing and sets the time limit, but leaves the stamp to the
// caller, which must have taken it before the call.
bool Read(KeptDirectory& kept) {
    const auto start = Clock::now();
    std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(kept.dir.empty() ? "." : kept.dir.c_str()), closedir);
    if (!stream) return false;
    kept.byFoldedName.clear();
    // A listing that fails part-way is not kept: a name it missed would count as absent.
    for (;;) {
        // readdir returns null both at the end and on failure; only an errno cleared before each
        // call tells the two apart.
        errno = 0;
        const dirent* entry = readdir(stream.get());
        if (!entry) break;
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") kept.Add(name);
    }
    if (errno != 0) {
        kept.byFoldedName.clear();
        return false;
    }
    const auto end = Clock::now();
    kept.known = true;
    const Clock::duration period(g_trustPeriod.load());
    // The limit counts from the end of the read, so a slow read does not use up its own period.
    // With a period of zero it has already passed at the next look-up.
    kept.trustedUntil = period == Clock::duration::zero() ? end : end + std::max(period, (end - start) * kReadCostFactor);
    return true;
}

// Guards g_kept and every reference or pointer got from Keep and Kept, which may be used only
// while it is held. Directory reads happen under it too.
std::mutex g_mutex;
std::list<KeptDirectory> g_kept;  // most recently used first

// The kept entry of dir, moved to the front; a new, unknown one when there is none.
KeptDirectory& Keep(const std::string& dir) {
    auto it = std::find_if(g_kept.begin(), g_kept.end(), [&](const KeptDirectory& kept) { return kept.dir == dir; });
    if (it == g_kept.end()) {
        if (g_kept.size() >= kKeptDirectories) g_kept.pop_back();
        g_kept.push_front(KeptDirectory{dir, false, std::nullopt, {}, {}});
    } else if (it != g_kept.begin()) {
        g_kept.splice(g_kept.begin(), g_kept, it);
    }
    return g_kept.front();
}

// Unlike Keep, this neither creates nor reorders entries, so noting a name in a directory that is
// not kept pushes out no other listing.
KeptDirectory* Kept(const std::string& dir) {
    auto it = std::find_if(g_kept.begin(), g_kept.end(), [&](const KeptDirectory& kept) { return kept.dir == dir; });
    return it == g_kept.end() ? nullptr : &*it;
}

std::string_view NameOf(const std::string& hostPath) {
    const size_t slash = hostPath.find_last_of('/');
    return slash == std::string::npos ? std::string_view(hostPath) : std::string_view(hostPath).substr(slash + 1);
}

}  // namespace

std::optional<std::string> FindNameNoCase(const std::string& dir, std::string_view name,
                                          const struct stat* dirStatus) {
    // Taken before the names are read: a change during the read leaves an older stamp, which
    // differs at the next look-up and forces another read.
    const auto stamp = dirStatus ? std::optional<Stamp>(StampOf(*dirStatus)) : StampOf(dir);
    if (!stamp) return std::nullopt;
    std::lock_guard lock(g_mutex);
    KeptDirectory& kept = Keep(dir);
    if (!kept.known || !kept.stamp || !(*kept.stamp == *stamp)) {
        if (!Read(kept)) {
            // Keep has put this entry at the front, so this drops the one that failed and not
            // another directory's.
            g_kept.pop_front();
            return std::nullopt;
        }
        kept.stamp = *stamp;
    }
    const auto* found = kept.Find(name);
    if (!found) return std::nullopt;
    return found->first;
}

std::optional<std::string> FindNameNoCaseWhileWriting(const std::string& dir, std::string_view name) {
    std::lock_guard lock(g_mutex);
    KeptDirectory& kept = Keep(dir);
    if (!kept.known || Clock::now() >= kept.trustedUntil) {
        // The status is taken before reading, so a change while reading shows as a change.
        kept.stamp = StampOf(dir);
        if (!kept.stamp || !Read(kept)) {
            g_kept.pop_front();
            return std::nullopt;
        }
    }
    const auto* found = kept.Find(name);
    if (!found) return std::nullopt;
    if (found->several) {
        // Case twins: the name as given wins when it is one of them.
        std::string exact = dir + "/";
        AppendCp1252AsUtf8(exact, name);
        struct stat st {};
        if (lstat(exact.c_str(), &st) == 0) return exact.substr(dir.size() + 1);
    }
    return found->first;
}

void NoteNameAdded(const std::string& hostPath) {
    std::lock_guard lock(g_mutex);
    if (KeptDirectory* kept = Kept(ParentDirectory(hostPath))) {
        kept->Add(NameOf(hostPath));
        kept->stamp.reset();
    }
}

void NoteNameAdded(const std::string& dir, std::string_view dosName, std::string_view hostName) {
    std::lock_guard lock(g_mutex);
    if (KeptDirectory* kept = Kept(dir)) {
        kept->Add(dosName, hostName);
        kept->stamp.reset();
    }
}

void NoteDirectoryMade(const std::string& hostPath) {
    std::lock_guard lock(g_mutex);
    KeptDirectory& kept = Keep(hostPath);
    kept.byFoldedName.clear();
    kept.known = true;
    // No status has been taken for the new directory, so the look-up that compares stamps reads it
    // once before using its names.
    kept.stamp.reset();
    kept.trustedUntil = Clock::now() + Clock::duration(g_trustPeriod.load());
}

void SetWritingTrustPeriod(Clock::duration period) { g_trustPeriod = period.count(); }

Clock::duration WritingTrustPeriod() { return Clock::duration(g_trustPeriod.load()); }

}  // namespace setup::posix
