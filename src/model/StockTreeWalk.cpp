#include "model/StockTreeWalk.h"

#include <utility>
#include <vector>

#include "base/WorkerPool.h"
#include "model/MediumLayout.h"
#include "platform/Platform.h"

namespace setup {
namespace {

class TreeWalk {
public:
    TreeWalk(IFileSystem& fs, int threads, IStockWalkWatcher* watcher)
        : m_fs(fs), m_pool(watcher ? 1 : threads), m_watcher(watcher) {}

    // Lists one folder completely (only then are its entries' places fixed), then walks its
    // subfolders: with one thread at once, in order, so the searches run depth first as in
    // a plain walk; with more, each on a worker. False, with the folder left empty and none
    // of its subfolders walked, when its listing failed part-way.
    bool List(const std::string& pattern, std::unique_ptr<IDirectorySearch> search, StockFolder& folder) {
        std::vector<std::string> patterns;
        std::vector<FindEntry> seen;  // for the watcher: every entry, links included
        FindEntry found;
        while (search->Next(found)) {
            if (found.isDots) continue;
            if (m_watcher) seen.push_back(found);
            if (found.isDirectoryLink) continue;
            StockTreeEntry& entry = folder.entries.emplace_back();
            entry.name = found.name;
            if (!found.isDirectory) {
                entry.size = found.size;
                entry.modified = found.modified;
                entry.attributes = found.attributes;
                continue;
            }
            entry.kind = StockTreeEntry::Kind::kFolder;
            entry.folder = std::make_unique<StockFolder>();
            patterns.push_back(found.fullPath + kAllEntries);
        }
        const bool complete = search->Complete();
        search.reset();
        if (!complete) folder.entries.clear();
        if (m_watcher) {
            Tell(pattern, seen, complete, folder, patterns);
            return complete;
        }
        if (!complete) return false;
        size_t next = 0;
        for (StockTreeEntry& entry : folder.entries) {
            if (entry.kind != StockTreeEntry::Kind::kFolder) continue;
            std::string sub = std::move(patterns[next++]);
            StockTreeEntry* place = &entry;
            m_pool.Post([this, sub = std::move(sub), place] { Walk(sub, *place); });
        }
        return true;
    }

    void Wait() { m_pool.WaitIdle(); }

private:
    // A folder that cannot be opened, or whose listing fails part-way, is unreadable: what
    // was listed of it is not kept, so that nothing takes a part for the whole.
    void Walk(const std::string& pattern, StockTreeEntry& entry) {
        std::unique_ptr<IDirectorySearch> search = m_fs.FindFirst(pattern);
        if (search && List(pattern, std::move(search), *entry.folder)) return;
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

std::unique_ptr<StockTree> WalkStockTreeOf(const std::string& pattern, int threads, IStockWalkWatcher* watcher) {
    IFileSystem& fs = *Sys().fs;
    std::unique_ptr<IDirectorySearch> search = fs.FindFirst(pattern);
    if (!search) return nullptr;
    auto tree = std::make_unique<StockTree>();
    const size_t separator = pattern.find_last_of("\\/");
    tree->directory = separator == std::string::npos ? std::string() : pattern.substr(0, separator);
    {
        TreeWalk walk(fs, threads, watcher);
        // A stock's folder whose listing fails part-way is as unreadable as one that cannot
        // be opened.
        if (!walk.List(pattern, std::move(search), tree->root)) return nullptr;
        walk.Wait();
    }
    tree->files = FilesIn(tree->root);
    return tree;
}

bool StockFolderComplete(const StockFolder& folder) {
    for (const StockTreeEntry& entry : folder.entries) {
        if (entry.kind == StockTreeEntry::Kind::kUnreadableFolder) return false;
        if (entry.kind == StockTreeEntry::Kind::kFolder && !StockFolderComplete(*entry.folder)) return false;
    }
    return true;
}

}  // namespace setup
