#include "model/StockTreeWalk.h"

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "base/WorkerPool.h"
#include "model/FolderListing.h"
#include "model/MediumLayout.h"
#include "platform/Platform.h"

namespace setup {
namespace {

// A folder whose listing took at least this long an entry lies where every look-up is a round
// trip (a share): its files are held for the copy right away, since the copy's own look-ups
// would cost as much again once the file system has forgotten them. Elsewhere (a local disk)
// holding gains nothing and only crowds the listings.
constexpr std::chrono::microseconds kRoundTripAnEntry(1000);

class TreeWalk {
public:
    TreeWalk(IFileSystem& fs, int threads, IStockWalkWatcher* watcher, bool holdForCopy)
        : m_fs(fs), m_pool(watcher ? 1 : threads), m_watcher(watcher) {
        if (holdForCopy) m_holders.emplace(threads);
    }

    // Lists one folder completely (only then are its entries' places fixed), then walks its
    // subfolders: with one thread at once, in order, so the searches run depth first as in
    // a plain walk; with more, each on a worker. False, with the folder left empty and none
    // of its subfolders walked, when it cannot be searched or its listing failed part-way.
    bool List(const std::string& pattern, StockFolder& folder) {
        std::vector<FindEntry> found;  // every entry, links included
        const auto started = std::chrono::steady_clock::now();
        const FolderListing listing = ListFolderEntries(m_fs, pattern, found);
        if (listing == FolderListing::kNotSearched) return false;
        const bool complete = listing == FolderListing::kWhole;
        const bool hold = m_holders && std::chrono::steady_clock::now() - started >= kRoundTripAnEntry * found.size();
        std::vector<std::string> patterns;
        std::vector<std::string> files;  // to hold for the copy
        for (const FindEntry& each : found) {
            if (!complete || each.isDirectoryLink) continue;
            StockTreeEntry& entry = folder.entries.emplace_back();
            entry.name = each.name;
            if (!each.isDirectory) {
                entry.size = each.size;
                entry.modified = each.modified;
                entry.attributes = each.attributes;
                if (hold) files.push_back(each.fullPath);
                continue;
            }
            entry.kind = StockTreeEntry::Kind::kFolder;
            entry.folder = std::make_unique<StockFolder>();
            patterns.push_back(each.fullPath + kAllEntries);
        }
        if (m_watcher) {
            Tell(pattern, found, complete, folder, patterns);
            return complete;
        }
        if (!complete) return false;
        // Right after the listing, while the file system still knows the files; on workers of
        // their own, so that the listings go on meanwhile.
        if (!files.empty()) m_holders->Post([this, files = std::move(files)] { m_fs.HoldForCopy(files); });
        size_t next = 0;
        for (StockTreeEntry& entry : folder.entries) {
            if (entry.kind != StockTreeEntry::Kind::kFolder) continue;
            std::string sub = std::move(patterns[next++]);
            StockTreeEntry* place = &entry;
            m_pool.Post([this, sub = std::move(sub), place] { Walk(sub, *place); });
        }
        return true;
    }

    void Wait() {
        m_pool.WaitIdle();
        if (m_holders) m_holders->WaitIdle();
    }

private:
    // A folder that cannot be opened, or whose listing fails part-way, is unreadable: what
    // was listed of it is not kept, so that nothing takes a part for the whole.
    void Walk(const std::string& pattern, StockTreeEntry& entry) {
        if (List(pattern, *entry.folder)) return;
        entry.kind = StockTreeEntry::Kind::kUnreadableFolder;
        entry.folder.reset();
    }

    // Shows the watcher a folder listed (to its end or not): its entries in the order found,
    // each subfolder walked right after its entry when the folder was listed to its end.
    void Tell(const std::string& pattern, const std::vector<FindEntry>& seen, bool complete, StockFolder& folder,
              const std::vector<std::string>& patterns) {
        m_watcher->DirectoryEntered(pattern);
        auto entry = folder.entries.begin();
        size_t next = 0;
        for (const FindEntry& found : seen) {
            m_watcher->Entry(found);
            if (!complete || found.isDirectoryLink) continue;
            if (found.isDirectory) {
                Walk(patterns[next++], *entry);
                if (entry->kind == StockTreeEntry::Kind::kUnreadableFolder) m_watcher->DirectoryNotSearched(found);
            }
            ++entry;
        }
        m_watcher->DirectoryLeft();
    }

    IFileSystem& m_fs;
    CWorkerPool m_pool;
    IStockWalkWatcher* m_watcher;
    // Of a walk for a copy: the workers that hold each folder's files.
    std::optional<CWorkerPool> m_holders;
};

// The files of a folder and of the folders below it that were listed.
int32_t FilesIn(const StockFolder& folder) {
    int32_t files = 0;
    for (const StockTreeEntry& entry : folder.entries) {
        if (entry.kind == StockTreeEntry::Kind::kFile) ++files;
        if (entry.kind == StockTreeEntry::Kind::kFolder) files += FilesIn(*entry.folder);
    }
    return files;
}

}  // namespace

namespace {

std::unique_ptr<StockTree> Walk(const std::string& pattern, int threads, IStockWalkWatcher* watcher, bool holdForCopy) {
    IFileSystem& fs = *Sys().fs;
    auto tree = std::make_unique<StockTree>();
    const size_t separator = pattern.find_last_of("\\/");
    tree->directory = separator == std::string::npos ? std::string() : pattern.substr(0, separator);
    {
        TreeWalk walk(fs, threads, watcher, holdForCopy);
        // A stock's folder whose listing fails part-way is as unreadable as one that cannot
        // be opened.
        if (!walk.List(pattern, tree->root)) return nullptr;
        walk.Wait();
    }
    tree->files = FilesIn(tree->root);
    return tree;
}

}  // namespace

std::unique_ptr<StockTree> WalkStockTreeOf(const std::string& pattern, int threads, IStockWalkWatcher* watcher) {
    return Walk(pattern, threads, watcher, false);
}

std::unique_ptr<StockTree> WalkStockTreeForCopy(const std::string& pattern, int threads) {
    return Walk(pattern, threads, nullptr, true);
}

bool StockFolderComplete(const StockFolder& folder) {
    for (const StockTreeEntry& entry : folder.entries) {
        if (entry.kind == StockTreeEntry::Kind::kUnreadableFolder) return false;
        if (entry.kind == StockTreeEntry::Kind::kFolder && !StockFolderComplete(*entry.folder)) return false;
    }
    return true;
}

}  // namespace setup
