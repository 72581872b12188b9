#include "platform/posix/dospath/DestinationPath.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <list>
#include <mutex>

#include "base/Cp1252.h"
#include "base/PathText.h"
#include "platform/posix/dospath/DosPath.h"
#include "platform/posix/dospath/NameCache.h"
#include "platform/posix/files/StaleTempFiles.h"
#include "platform/posix/dospath/TargetDirectory.h"

namespace setup::posix {
namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kKeptMappings = 8;

// A DOS directory, by its host path taken exactly as given (which names the drive's
// directory too), and the host directory it resolved to, open.
struct Mapping {
    std::string exact;
    std::string resolved;
    std::shared_ptr<const DirectoryHandle> handle;
    Clock::time_point trustedUntil;
};

std::mutex g_mutex;
std::list<Mapping> g_mappings;  // most recently used first

const Mapping* KeptMapping(std::string_view exact, Clock::time_point now) {
    auto it = std::find_if(g_mappings.begin(), g_mappings.end(), [&](const Mapping& m) { return m.exact == exact; });
    if (it == g_mappings.end()) return nullptr;
    if (now >= it->trustedUntil) {
        g_mappings.erase(it);
        return nullptr;
    }
    g_mappings.splice(g_mappings.begin(), g_mappings, it);
    return &g_mappings.front();
}

void KeepMapping(std::string_view exact, const std::string& resolved, std::shared_ptr<const DirectoryHandle> handle,
                 Clock::time_point now) {
    g_mappings.remove_if([&](const Mapping& m) { return m.exact == exact; });
    if (g_mappings.size() >= kKeptMappings) g_mappings.pop_back();
    g_mappings.push_front(Mapping{std::string(exact), resolved, std::move(handle), now + WritingTrustPeriod()});
}

}  // namespace

DirectoryHandle::~DirectoryHandle() {
    if (m_fd >= 0) close(m_fd);
}

std::optional<Destination> PlaceDestination(const std::string& dosPath, Lookup lookup) {
    Destination result;
    // The directory's host path as given names the kept mapping. When the path ends in a
    // plain name, it is the whole path's less that name; otherwise the path is taken apart.
    std::string exactDirectory;
    std::optional<DosComponents> split;
    const std::string_view last = LastNameOf(dosPath);
    if (!last.empty() && last != "." && last != "..") {
        auto exact = ExactHostPath(dosPath);
        if (!exact) return std::nullopt;
        // Cut back to its directory, as ParentDirectory would, without copying it.
        const size_t slash = exact->find_last_of('/');
        if (slash == std::string::npos) exact->assign(1, '.');
        else exact->resize(std::max<size_t>(slash, 1));  // a name in the root: "/"
        exactDirectory = std::move(*exact);
        result.dosName = last;
    } else {
        split = SplitDosPath(dosPath);
        if (!split || split->names.empty()) return std::nullopt;
        exactDirectory = ExactHostPath(*split, split->names.size() - 1);
        result.dosName = split->names.back();
    }

    const auto now = Clock::now();
    {
        std::lock_guard lock(g_mutex);
        if (lookup != Lookup::kKept) {
            g_mappings.remove_if([&](const Mapping& m) { return m.exact == exactDirectory; });
        } else if (const Mapping* kept = KeptMapping(exactDirectory, now)) {
            result.directory = kept->resolved;
            result.handle = kept->handle;
        }
    }
    if (!result.handle) {
        if (!split) split = SplitDosPath(dosPath);
        if (!split || split->names.empty()) return std::nullopt;
        HostPath directory = ResolveComponents(*split, split->names.size() - 1);
        result.directory = std::move(directory.path);
        // Opened from the drive's directory down, never through a link someone else put
        // there. Only a directory that is there is kept: a missing one stays without a
        // handle until it is made.
        if (directory.exists || lookup == Lookup::kMake) {
            const int fd = OpenDirectoryBelow(split->base, result.directory, lookup == Lookup::kMake);
            if (fd < 0 && errno == EACCES) return std::nullopt;
            if (fd >= 0) result.handle = std::make_shared<const DirectoryHandle>(fd);
        }
        if (result.handle) {
            RemoveStaleTemporaryFiles(result.directory, result.handle->Fd());
            std::lock_guard lock(g_mutex);
            KeepMapping(exactDirectory, result.directory, result.handle, now);
        }
    }

    auto taken = lookup == Lookup::kKept ? FindNameNoCaseWhileWriting(result.directory, result.dosName)
                                         : FindNameNoCase(result.directory, result.dosName);
    result.nameTaken = taken.has_value();
    if (taken) result.name = std::move(*taken);
    else AppendCp1252AsUtf8(result.name, result.dosName);
    return result;
}

void NoteDestinationDirectoryMade(const std::string& dosPath, const Destination& destination) {
    const std::string path = destination.Path();
    NoteDirectoryMade(path);
    NoteFreshDirectory(path);
    const auto exact = ExactHostPath(dosPath);
    if (!exact) return;
    // Opened without following a link, so that it is the directory just made.
    const int fd = openat(destination.DirectoryFd(), destination.RelativePath().c_str(),
                          O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    auto handle = std::make_shared<const DirectoryHandle>(fd);
    std::lock_guard lock(g_mutex);
    KeepMapping(*exact, path, std::move(handle), Clock::now());
}

}  // namespace setup::posix
