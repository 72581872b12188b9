#include "upkeep/RecordComparison.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "base/PathText.h"
#include "base/TextCase.h"
#include "base/WorkerPool.h"
#include "model/MediumLayout.h"

namespace setup {

namespace {

// One folder of the installed tree as its listing found it.
struct ListedFolder {
    std::string path;                       // without a trailing backslash
    std::string relative;                   // below the stock's folder, with a backslash; "" for it
    std::vector<FindEntry> entries;         // without "." and ".."
    bool complete = false;                  // listed to its end
    std::vector<ListedFolder*> subfolders;  // the folders among entries, in their order
};

// Lists the installed tree, as many folders at once as there are threads: a folder's
// subfolders are listed as soon as it is. With one thread it is a plain walk, depth first.
class TreeListing {
public:
    TreeListing(IFileSystem& fs, const std::string& root, int threads) : m_fs(fs), m_pool(threads) {
        m_root.path = root;
        ListFolder(&m_root);
        m_pool.WaitIdle();
    }
    const ListedFolder& Root() const { return m_root; }

private:
    void ListFolder(ListedFolder* folder) {
        std::vector<FindEntry> entries;
        bool complete = false;
        if (std::unique_ptr<IDirectorySearch> search = m_fs.FindFirst(folder->path + kAllEntries)) {
            for (FindEntry entry; search->Next(entry);)
                if (!entry.isDots) entries.push_back(entry);
            complete = search->Complete();
        }
        // What a folder not listed to its end holds is unknown: nothing below it is listed.
        std::vector<ListedFolder*> subfolders;
        if (complete) {
            std::lock_guard lock(m_mutex);
            for (const FindEntry& entry : entries) {
                if (!entry.isDirectory || entry.isDirectoryLink) continue;
                ListedFolder* child = m_folders.emplace_back(std::make_unique<ListedFolder>()).get();
                child->path = entry.fullPath;
                child->relative = folder->relative + entry.name + "\\";
                subfolders.push_back(child);
            }
        }
        folder->entries = std::move(entries);
        folder->complete = complete;
        folder->subfolders = subfolders;
        for (ListedFolder* child : subfolders) m_pool.Post([this, child] { ListFolder(child); });
    }

    IFileSystem& m_fs;
    ListedFolder m_root;
    std::mutex m_mutex;  // guards m_folders
    std::vector<std::unique_ptr<ListedFolder>> m_folders;
    CWorkerPool m_pool;  // last: its workers end before the rest goes
};

struct InstalledTree {
    std::unordered_map<std::string, const FindEntry*> entries;  // folded relative path -> entry
    std::vector<std::string> files;                             // relative paths of its files, depth first
    std::vector<std::string> unreadable;  // folded relative folders (with a backslash) not listed to their end
};

// The listing's entries by path, the unreadable folders among the differences, depth first
// in the listings' order.
void Collect(const ListedFolder& folder, InstalledTree& tree, std::vector<FileDifference>& out) {
    if (!folder.complete) {
        out.push_back({folder.relative, Difference::kUnreadable});
        tree.unreadable.push_back(Folded(folder.relative));
        return;
    }
    size_t subfolder = 0;
    for (const FindEntry& entry : folder.entries) {
        std::string path = folder.relative + entry.name;
        tree.entries.emplace(Folded(path), &entry);
        if (entry.isDirectory && !entry.isDirectoryLink) Collect(*folder.subfolders[subfolder++], tree, out);
        else if (!entry.isDirectory) tree.files.push_back(std::move(path));
    }
}

// Looks at the recorded files in the record's order. Those whose content is to be read are
// read by the workers, each taking the next one the record gives, so that a worker never
// waits on the others and nothing is handed over file by file; the verdicts (and afterFile)
// come in the record's order. With one worker each file is read at once, on the caller's thread.
class RecordCheck {
public:
    RecordCheck(IFileSystem& fs, const ComparisonHooks& hooks, size_t files, std::vector<FileDifference>& out)
        : m_fs(fs), m_hooks(hooks), m_out(out), m_threads(hooks.threads < 1 ? 1 : hooks.threads),
          m_items(std::make_unique<Item[]>(files)), m_reads(std::make_unique<size_t[]>(files)),
          m_pool(m_threads) {
        if (m_threads > 1)
            for (int i = 0; i < m_threads; ++i) m_pool.Post([this] { Work(); });
    }
    ~RecordCheck() { End(); }
    RecordCheck(const RecordCheck&) = delete;
    RecordCheck& operator=(const RecordCheck&) = delete;

    // Looks at one recorded file; its place among the differences is taken now, so that
    // they keep the record's order.
    void File(const RecordedFile& recorded, const FindEntry* installed) {
        while (m_decided - m_finished >= Window()) FinishFront(true);
        Item& item = m_items[m_decided];
        if (!installed) m_out.push_back({recorded.path, Difference::kMissing});
        else if (installed->isDirectory || installed->isOther) m_out.push_back({recorded.path, Difference::kNotAFile});
        else if (installed->size != recorded.size) m_out.push_back({recorded.path, Difference::kSize});
        else if (recorded.fingerprint) {
            item.reads = true;
            item.slot = m_out.size();
            item.path = installed->fullPath;
            item.expected = *recorded.fingerprint;
            m_out.push_back({recorded.path, Difference::kContents});
        }
        ++m_decided;
        if (item.reads && m_threads > 1) {
            Release(m_decided - 1);
        } else {
            if (item.reads) Read(item);
            item.done.store(true);
        }
        while (m_finished < m_decided && m_items[m_finished].done.load()) FinishFront(false);
    }

    void FinishAll() {
        while (m_finished < m_decided) FinishFront(true);
    }

    // Takes the places of the files found equal out of the differences.
    void Compact(size_t from) {
        size_t kept = from;
        for (size_t i = from; i < m_out.size(); ++i) {
            if (m_equal.count(i)) continue;
            if (kept != i) m_out[kept] = std::move(m_out[i]);
            ++kept;
        }
        m_out.resize(kept);
    }

private:
    struct Item {
        bool reads = false;
        size_t slot = 0;  // its place among the differences, when it reads
        std::string path;
        Fingerprint expected, found;
        bool readable = false;
        std::atomic<bool> done{false};
    };

    // Files looked at ahead of the one whose verdict is taken next: enough to keep every
    // worker busy, few enough that a stop comes soon.
    size_t Window() const { return static_cast<size_t>(m_threads) * 8; }

    void Read(Item& item) { item.readable = m_fs.FingerprintFile(item.path, item.found); }

    void Release(size_t index) {
        m_reads[m_released.load()] = index;
        m_released.fetch_add(1);
        if (m_idle.load() > 0) {
            std::lock_guard lock(m_mutex);
            m_releasedOne.notify_all();
        }
    }

    // A worker: takes the next file to read until the check ends.
    void Work() {
        for (;;) {
            const size_t next = m_claimed.fetch_add(1);
            if (m_released.load() <= next) {
                std::unique_lock lock(m_mutex);
                m_idle.fetch_add(1);
                m_releasedOne.wait(lock, [&] { return m_released.load() > next || m_ending; });
                m_idle.fetch_sub(1);
                if (m_released.load() <= next) return;
            }
            const size_t index = m_reads[next];
            Item& item = m_items[index];
            Read(item);
            item.done.store(true);
            if (m_awaited.load() == index) {
                std::lock_guard lock(m_mutex);
                m_finishedOne.notify_all();
            }
        }
    }

    void FinishFront(bool wait) {
        Item& front = m_items[m_finished];
        if (wait && !front.done.load()) {
            std::unique_lock lock(m_mutex);
            m_awaited.store(m_finished);
            m_finishedOne.wait(lock, [&] { return front.done.load(); });
            m_awaited.store(kNone);
        }
        if (front.reads) {
            if (!front.readable) m_out[front.slot].kind = Difference::kUnreadable;
            else if (front.found == front.expected) m_equal.insert(front.slot);
        }
        ++m_finished;
        if (m_hooks.afterFile) m_hooks.afterFile();
    }

    void End() {
        FinishAll();
        {
            std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_releasedOne.notify_all();
        m_pool.WaitIdle();
    }

    static constexpr size_t kNone = static_cast<size_t>(-1);

    IFileSystem& m_fs;
    const ComparisonHooks& m_hooks;
    std::vector<FileDifference>& m_out;
    const int m_threads;
    std::unique_ptr<Item[]> m_items;  // in the record's order
    size_t m_decided = 0;             // items looked at
    size_t m_finished = 0;            // items whose verdict is taken
    std::unique_ptr<size_t[]> m_reads;  // the items to read, in the record's order
    std::atomic<size_t> m_released{0};  // of m_reads, those the workers may take
    std::atomic<size_t> m_claimed{0};   // of m_reads, those a worker has taken
    std::atomic<size_t> m_awaited{kNone};  // the item the caller waits for
    std::atomic<int> m_idle{0};            // workers waiting for a file to read
    std::mutex m_mutex;
    std::condition_variable m_releasedOne, m_finishedOne;
    bool m_ending = false;
    std::unordered_set<size_t> m_equal;  // places of files found equal
    CWorkerPool m_pool;  // last: its workers end before the rest goes
};

}  // namespace

ComparisonEnd CompareWithRecord(IFileSystem& fs, const std::string& installed, const StockRecord& record,
                                const ComparisonHooks& hooks, std::vector<FileDifference>& differences) {
    const size_t from = differences.size();
    InstalledTree tree;
    std::unique_ptr<TreeListing> listing;  // holds the entries tree points to
    EntryStatus status;
    if (fs.QueryEntry(installed, status) && status.kind == EntryKind::kDirectory) {
        listing = std::make_unique<TreeListing>(fs, installed, hooks.threads);
        Collect(listing->Root(), tree, differences);
    }
    const auto belowUnreadable = [&tree](const std::string& folded) {
        for (const std::string& folder : tree.unreadable)
            if (folded.starts_with(folder)) return true;
        return false;
    };
    std::unordered_set<std::string> recorded;
    ComparisonEnd end = ComparisonEnd::kDone;
    {
        RecordCheck check(fs, hooks, record.files.size(), differences);
        for (const RecordedFile& file : record.files) {
            std::string folded = Folded(file.path);
            if (belowUnreadable(folded)) {
                recorded.insert(std::move(folded));
                continue;
            }
            if (hooks.beforeFile && hooks.beforeFile(NameOf(file.path))) {
                end = ComparisonEnd::kStopped;
                break;
            }
            const auto found = tree.entries.find(folded);
            check.File(file, found == tree.entries.end() ? nullptr : found->second);
            recorded.insert(std::move(folded));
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
