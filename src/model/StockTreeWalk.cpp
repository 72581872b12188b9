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
    TreeWalk(IFileSystem& fs, int threads) : m_fs(fs), m_pool(threads) {}

    // Lists one folder completely (only then are its entries' places fixed), then walks its
    // subfolders: with one thread at once, in order, so the searches run depth first as in
    // a plain walk; with more, each on a worker. False, with the folder left empty and none
    // of its subfolders walked, when its listing failed part-way.
    bool List(std::unique_ptr<IDirectorySearch> search, StockFolder& folder) {
        std::vector<std::string> patterns;
        FindEntry found;
        while (search->Next(found)) {
            if (found.isDots || found.isDirectoryLink) continue;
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
        if (!complete) {
            folder.entries.clear();
            return false;
        }
        size_t next = 0;
        for (StockTreeEntry& entry : folder.entries) {
            if (entry.kind != StockTreeEntry::Kind::kFolder) continue;
            std::string pattern = std::move(patterns[next++]);
            StockTreeEntry* place = &entry;
            m_pool.Post([this, pattern = std::move(pattern), place] { Walk(pattern, *place); });
        }
        return true;
    }

    void Wait() { m_pool.WaitIdle(); }

private:
    // A folder that cannot be opened, or whose listing fails part-way, is unreadable: what
    // was listed of it is not kept, so that nothing takes a part for the whole.
    void Walk(const std::string& pattern, StockTreeEntry& entry) {
        std::unique_ptr<IDirectorySearch> search = m_fs.FindFirst(pattern);
        if (search && List(std::move(search), *entry.folder)) return;
        entry.kind = StockTreeEntry::Kind::kUnreadableFolder;
        entry.folder.reset();
    }

    IFileSystem& m_fs;
    CWorkerPool m_pool;
};

}  // namespace

std::unique_ptr<StockTree> WalkStockTreeOf(const std::string& pattern, int threads) {
    IFileSystem& fs = *Sys().fs;
    std::unique_ptr<IDirectorySearch> search = fs.FindFirst(pattern);
    if (!search) return nullptr;
    auto tree = std::make_unique<StockTree>();
    const size_t separator = pattern.find_last_of("\\/");
    tree->directory = separator == std::string::npos ? std::string() : pattern.substr(0, separator);
    {
        TreeWalk walk(fs, threads);
        // A stock's folder whose listing fails part-way is as unreadable as one that cannot
        // be opened.
        if (!walk.List(std::move(search), tree->root)) return nullptr;
        walk.Wait();
    }
    int64_t ignored = 0;
    SumStockFolder(tree->root, 1, ignored, tree->files);
    return tree;
}

bool StockFolderComplete(const StockFolder& folder) {
    for (const StockTreeEntry& entry : folder.entries) {
        if (entry.kind == StockTreeEntry::Kind::kUnreadableFolder) return false;
        if (entry.kind == StockTreeEntry::Kind::kFolder && !StockFolderComplete(*entry.folder)) return false;
    }
    return true;
}

void SumStockFolder(const StockFolder& folder, int64_t clusterSize, int64_t& size, int32_t& count) {
    for (const StockTreeEntry& entry : folder.entries) {
        switch (entry.kind) {
            case StockTreeEntry::Kind::kFile:
                size += (static_cast<int64_t>(entry.size) / clusterSize + 1) * clusterSize;
                ++count;
                break;
            case StockTreeEntry::Kind::kFolder: SumStockFolder(*entry.folder, clusterSize, size, count); break;
            case StockTreeEntry::Kind::kUnreadableFolder: break;  // adds nothing, like an empty one
        }
    }
}

}  // namespace setup
