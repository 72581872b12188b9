#include "upkeep/TreeComparison.h"

#include <atomic>
#include <deque>
#include <map>
#include <set>

#include "base/PathText.h"
#include "base/TextCase.h"
#include "base/WorkerPool.h"
#include "model/FolderListing.h"
#include "model/MediumLayout.h"
#include "model/StockTreeWalk.h"

namespace setup {

namespace {

// The entries of an installed folder by their name without regard to case, links and
// everything else included; false when it cannot be listed, or its listing failed part-way.
bool ListFolder(IFileSystem& fs, const std::string& folder, std::map<std::string, FindEntry>& entries,
                std::vector<std::string>& order) {
    std::vector<FindEntry> found;
    const FolderListing listing = ListFolderEntries(fs, folder + kAllEntries, found);
    for (FindEntry& entry : found) {
        order.push_back(entry.name);
        entries.emplace(Folded(entry.name), std::move(entry));
    }
    return listing == FolderListing::kWhole;
}

// The entries of a folder of the medium's tree, as a search would give them.
void ListTreeFolder(const StockFolder& folder, const std::string& path, std::map<std::string, FindEntry>& entries,
                    std::vector<std::string>& order, std::map<std::string, const StockFolder*>& subfolders) {
    for (const StockTreeEntry& item : folder.entries) {
        FindEntry entry;
        entry.name = item.name;
        entry.fullPath = path + "\\" + item.name;
        entry.isDirectory = item.kind != StockTreeEntry::Kind::kFile;
        entry.size = item.size;
        entry.modified = item.modified;
        order.push_back(entry.name);
        const std::string folded = Folded(entry.name);
        if (item.kind == StockTreeEntry::Kind::kFolder) subfolders.emplace(folded, item.folder.get());
        entries.emplace(folded, std::move(entry));
    }
}

class Comparison {
public:
    Comparison(IFileSystem& fs, const ComparisonHooks& hooks, std::vector<FileDifference>& out)
        : m_fs(fs), m_hooks(hooks), m_out(out), m_pool(hooks.threads) {}
    ~Comparison() { m_pool.WaitIdle(); }
    Comparison(const Comparison&) = delete;
    Comparison& operator=(const Comparison&) = delete;

    // installedPresent: whether the installed folder exists as a folder. tree: the medium's
    // folder as the walk found it (null when it could not be listed to its end).
    ComparisonEnd Folder(const std::string& medium, const std::string& installed, const std::string& relative,
                         bool installedPresent, const StockFolder* tree) {
        const ComparisonEnd end = Walk(medium, installed, relative, installedPresent, tree);
        FinishAll();
        return end;
    }

    // Takes the places of the files found equal out of the differences.
    void Compact(size_t from) {
        std::vector<FileDifference> kept;
        for (size_t i = from; i < m_out.size(); ++i)
            if (!m_equal.count(i)) kept.push_back(std::move(m_out[i]));
        m_out.resize(from);
        for (FileDifference& difference : kept) m_out.push_back(std::move(difference));
    }

private:
    // A file whose comparison runs on a worker, or whose verdict is known at once.
    struct Pending {
        size_t slot = 0;  // its place in the differences; none when no difference is possible
        bool compares = false;
        std::string medium, installed;
        std::atomic<bool> done{false};
        int result = kFilesEqual;
    };

    ComparisonEnd Walk(const std::string& medium, const std::string& installed, const std::string& relative,
                       bool installedPresent, const StockFolder* tree) {
        std::map<std::string, FindEntry> mediumEntries;
        std::vector<std::string> mediumOrder;
        std::map<std::string, const StockFolder*> subfolders;
        if (!tree) return ComparisonEnd::kMediumUnreadable;
        ListTreeFolder(*tree, medium, mediumEntries, mediumOrder, subfolders);
        std::map<std::string, FindEntry> installedEntries;
        std::vector<std::string> installedOrder;
        // An installed folder that is there but cannot be listed to its end is unreadable:
        // what it holds is unknown, so nothing below it is called missing or extra.
        if (installedPresent && !ListFolder(m_fs, installed, installedEntries, installedOrder)) {
            m_out.push_back({relative, Difference::kUnreadable});
            return ComparisonEnd::kDone;
        }

        for (const std::string& name : mediumOrder) {
            const FindEntry& entry = mediumEntries.at(Folded(name));
            const auto there = installedEntries.find(Folded(name));
            const FindEntry* other = there == installedEntries.end() ? nullptr : &there->second;
            const std::string path = relative + entry.name;
            if (entry.isDirectory) {
                if (entry.isDirectoryLink) continue;  // never copied, so never compared
                const bool present = other && other->isDirectory && !other->isDirectoryLink;
                if (other && !present) m_out.push_back({path + "\\", Difference::kNotAFile});
                const auto sub = subfolders.find(Folded(name));
                const ComparisonEnd end = Walk(entry.fullPath, installed + "\\" + entry.name, path + "\\", present,
                                               sub == subfolders.end() ? nullptr : sub->second);
                if (end == ComparisonEnd::kStopped) return end;
                // Nothing below it could be compared: a fault, never silence.
                if (end == ComparisonEnd::kMediumUnreadable) m_out.push_back({path + "\\", Difference::kMediumUnreadable});
                continue;
            }
            if (m_hooks.beforeFile && m_hooks.beforeFile(entry.name)) return ComparisonEnd::kStopped;
            File(entry, other, path);
        }
        for (const std::string& name : installedOrder) {
            if (mediumEntries.count(Folded(name))) continue;
            const FindEntry& entry = installedEntries.at(Folded(name));
            m_out.push_back({relative + entry.name + (entry.isDirectory ? "\\" : ""), Difference::kExtra});
        }
        return ComparisonEnd::kDone;
    }

    // Looks at one file of the medium; its contents are compared on a worker. Its place
    // among the differences is taken now, so that they keep the medium's order.
    void File(const FindEntry& medium, const FindEntry* installed, const std::string& path) {
        while (static_cast<int>(m_pending.size()) >= m_pool.Threads()) FinishFront();
        Pending& pending = m_pending.emplace_back();
        if (!installed) m_out.push_back({path, Difference::kMissing});
        else if (installed->isDirectory) m_out.push_back({path, Difference::kNotAFile});
        else if (installed->size != medium.size) m_out.push_back({path, Difference::kSize});
        else {
            pending.compares = true;
            pending.slot = m_out.size();
            pending.medium = medium.fullPath;
            pending.installed = installed->fullPath;
            m_out.push_back({path, Difference::kContents});
            Pending* running = &pending;
            m_pool.Post([this, running] {
                running->result = m_fs.CompareFiles(running->medium, running->installed);
                running->done.store(true, std::memory_order_release);
            });
        }
        if (!pending.compares) pending.done.store(true, std::memory_order_release);
        while (!m_pending.empty() && m_pending.front().done.load(std::memory_order_acquire)) FinishFront();
    }

    void FinishFront() {
        Pending& front = m_pending.front();
        while (!front.done.load(std::memory_order_acquire)) m_pool.WaitForAnyTask(std::chrono::milliseconds(40));
        if (front.compares) {
            switch (front.result) {
                case kFilesEqual: m_equal.insert(front.slot); break;
                case kFilesDiffer: m_out[front.slot].kind = Difference::kContents; break;
                case kFirstUnreadable: m_out[front.slot].kind = Difference::kMediumUnreadable; break;
                default: m_out[front.slot].kind = Difference::kUnreadable; break;
            }
        }
        m_pending.pop_front();
        if (m_hooks.afterFile) m_hooks.afterFile();
    }

    void FinishAll() {
        while (!m_pending.empty()) FinishFront();
    }

    IFileSystem& m_fs;
    const ComparisonHooks& m_hooks;
    std::vector<FileDifference>& m_out;
    std::deque<Pending> m_pending;  // in the medium's order; a deque keeps their places
    std::set<size_t> m_equal;       // places of files found equal
    CWorkerPool m_pool;
};

}  // namespace

bool IsFault(Difference kind) { return kind != Difference::kExtra; }

std::string DifferenceText(Difference kind) {
    switch (kind) {
        case Difference::kMissing: return "fehlt";
        case Difference::kSize: return "andere Größe";
        case Difference::kContents: return "anderer Inhalt";
        case Difference::kNotAFile: return "keine Datei";
        case Difference::kUnreadable: return "nicht lesbar";
        case Difference::kMediumUnreadable: return "auf dem Medium nicht lesbar";
        case Difference::kExtra: return "nur in der Installation";
    }
    return "";
}

ComparisonEnd CompareTrees(IFileSystem& fs, const std::string& medium, const std::string& installed,
                           const ComparisonHooks& hooks, std::vector<FileDifference>& differences) {
    EntryStatus status;
    const bool present = fs.QueryEntry(installed, status) && status.kind == EntryKind::kDirectory;
    const size_t from = differences.size();
    Comparison comparison(fs, hooks, differences);
    // The medium's stock as the one walk of a stock's tree finds it, the size scan's own
    // when it is handed in.
    std::unique_ptr<StockTree> walked;
    const StockTree* tree = hooks.mediumTree;
    if (!tree) {
        walked = WalkStockTreeOf(medium + kAllEntries, hooks.threads);
        tree = walked.get();
    }
    const ComparisonEnd end = comparison.Folder(medium, installed, "", present, tree ? &tree->root : nullptr);
    comparison.Compact(from);
    return end;
}

}  // namespace setup
