#include "upkeep/RecordComparison.h"

#include <atomic>
#include <deque>
#include <map>
#include <set>

#include "base/PathText.h"
#include "base/TextCase.h"
#include "base/WorkerPool.h"
#include "model/MediumLayout.h"

namespace setup {

namespace {

struct InstalledTree {
    std::map<std::string, FindEntry> entries;  // folded relative path -> entry (files and folders)
    std::vector<std::string> files;            // relative paths of its files, in listing order
    std::vector<std::string> unreadable;       // folded relative folders (with a backslash) not listed to their end
};

void ListInstalled(IFileSystem& fs, const std::string& folder, const std::string& relative, InstalledTree& tree,
                   std::vector<FileDifference>& out) {
    std::unique_ptr<IDirectorySearch> search = fs.FindFirst(folder + kAllEntries);
    std::vector<FindEntry> entries;
    bool complete = false;
    if (search) {
        for (FindEntry entry; search->Next(entry);)
            if (!entry.isDots) entries.push_back(entry);
        complete = search->Complete();
    }
    // What it holds is unknown: nothing below it is called missing or extra.
    if (!complete) {
        out.push_back({relative, Difference::kUnreadable});
        tree.unreadable.push_back(Folded(relative));
        return;
    }
    search.reset();
    for (const FindEntry& entry : entries) {
        const std::string path = relative + entry.name;
        tree.entries.emplace(Folded(path), entry);
        if (entry.isDirectory && !entry.isDirectoryLink) ListInstalled(fs, entry.fullPath, path + "\\", tree, out);
        else if (!entry.isDirectory) tree.files.push_back(path);
    }
}

class RecordCheck {
public:
    RecordCheck(IFileSystem& fs, const ComparisonHooks& hooks, std::vector<FileDifference>& out)
        : m_fs(fs), m_hooks(hooks), m_out(out), m_pool(hooks.threads) {}
    ~RecordCheck() { m_pool.WaitIdle(); }
    RecordCheck(const RecordCheck&) = delete;
    RecordCheck& operator=(const RecordCheck&) = delete;

    // Looks at one recorded file; its content is fingerprinted on a worker. Its place among
    // the differences is taken now, so that they keep the record's order.
    void File(const RecordedFile& recorded, const FindEntry* installed) {
        while (static_cast<int>(m_pending.size()) >= m_pool.Threads()) FinishFront();
        Pending& pending = m_pending.emplace_back();
        if (!installed) m_out.push_back({recorded.path, Difference::kMissing});
        else if (installed->isDirectory || installed->isOther) m_out.push_back({recorded.path, Difference::kNotAFile});
        else if (installed->size != recorded.size) m_out.push_back({recorded.path, Difference::kSize});
        else if (recorded.fingerprint) {
            pending.reads = true;
            pending.slot = m_out.size();
            pending.path = installed->fullPath;
            pending.expected = *recorded.fingerprint;
            m_out.push_back({recorded.path, Difference::kContents});
            Pending* running = &pending;
            m_pool.Post([this, running] {
                running->readable = m_fs.FingerprintFile(running->path, running->found);
                running->done.store(true, std::memory_order_release);
            });
        }
        if (!pending.reads) pending.done.store(true, std::memory_order_release);
        while (!m_pending.empty() && m_pending.front().done.load(std::memory_order_acquire)) FinishFront();
    }

    void FinishAll() {
        while (!m_pending.empty()) FinishFront();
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
    struct Pending {
        size_t slot = 0;
        bool reads = false;
        std::string path;
        Fingerprint expected, found;
        bool readable = false;
        std::atomic<bool> done{false};
    };

    void FinishFront() {
        Pending& front = m_pending.front();
        while (!front.done.load(std::memory_order_acquire)) m_pool.WaitForAnyTask(std::chrono::milliseconds(40));
        if (front.reads) {
            if (!front.readable) m_out[front.slot].kind = Difference::kUnreadable;
            else if (front.found == front.expected) m_equal.insert(front.slot);
        }
        m_pending.pop_front();
        if (m_hooks.afterFile) m_hooks.afterFile();
    }

    IFileSystem& m_fs;
    const ComparisonHooks& m_hooks;
    std::vector<FileDifference>& m_out;
    std::deque<Pending> m_pending;
    std::set<size_t> m_equal;
    CWorkerPool m_pool;
};

}  // namespace

ComparisonEnd CompareWithRecord(IFileSystem& fs, const std::string& installed, const StockRecord& record,
                                const ComparisonHooks& hooks, std::vector<FileDifference>& differences) {
    const size_t from = differences.size();
    InstalledTree tree;
    EntryStatus status;
    if (fs.QueryEntry(installed, status) && status.kind == EntryKind::kDirectory)
        ListInstalled(fs, installed, "", tree, differences);
    const auto belowUnreadable = [&tree](const std::string& folded) {
        for (const std::string& folder : tree.unreadable)
            if (folded.starts_with(folder)) return true;
        return false;
    };
    std::set<std::string> recorded;
    ComparisonEnd end = ComparisonEnd::kDone;
    {
        RecordCheck check(fs, hooks, differences);
        for (const RecordedFile& file : record.files) {
            const std::string folded = Folded(file.path);
            recorded.insert(folded);
            if (belowUnreadable(folded)) continue;
            if (hooks.beforeFile && hooks.beforeFile(NameOf(file.path))) {
                end = ComparisonEnd::kStopped;
                break;
            }
            const auto found = tree.entries.find(folded);
            check.File(file, found == tree.entries.end() ? nullptr : &found->second);
        }
        check.FinishAll();
        check.Compact(from);
    }
    if (end == ComparisonEnd::kStopped) return end;
    for (const std::string& file : tree.files)
        if (!recorded.count(Folded(file))) differences.push_back({file, Difference::kExtra});
    return end;
}

}  // namespace setup
