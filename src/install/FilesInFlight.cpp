#include "install/FilesInFlight.h"

#include "install/CopiedFileAttributes.h"
#include "install/CopyPathBuffer.h"

namespace setup {
namespace {

// How long the caller waits for a worker before it lets the page take its messages.
constexpr std::chrono::milliseconds kPumpInterval(40);

}  // namespace

CFilesInFlight::CFilesInFlight(IFileSystem& fs, int threads, std::function<void()> pump)
    : m_fs(fs), m_pump(std::move(pump)), m_pool(threads) {}

CFilesInFlight::~CFilesInFlight() { m_pool.WaitIdle(); }

void CFilesInFlight::Start(FileCopyJob& job, const std::function<void(const FileCopyJob&)>& finish) {
    while (static_cast<int>(m_jobs.size()) >= m_pool.Threads()) FinishFront(finish);
    FileCopyJob& placed = m_jobs.emplace_back();
    placed.from = std::move(job.from);
    placed.to = std::move(job.to);
    placed.name = std::move(job.name);
    placed.relative = std::move(job.relative);
    placed.mayBeUnchanged = job.mayBeUnchanged;
    placed.size = job.size;
    placed.modified = job.modified;
    placed.sourceAttributes = job.sourceAttributes;
    placed.unreadableFolder = job.unreadableFolder;
    placed.userFileInTheWay = job.userFileInTheWay;
    placed.fingerprint = job.fingerprint;
    if (placed.unreadableFolder || placed.userFileInTheWay) {
        placed.done.store(true, std::memory_order_release);
    } else {
        FileCopyJob* running = &placed;
        m_pool.Post([this, running] { Run(*running); });
    }
    FinishDone(finish);
}

void CFilesInFlight::FinishDone(const std::function<void(const FileCopyJob&)>& finish) {
    while (!m_jobs.empty() && m_jobs.front().done.load(std::memory_order_acquire)) FinishFront(finish);
}

void CFilesInFlight::FinishAll(const std::function<void(const FileCopyJob&)>& finish) {
    while (!m_jobs.empty()) FinishFront(finish);
}

void CFilesInFlight::FinishFront(const std::function<void(const FileCopyJob&)>& finish) {
    FileCopyJob& front = m_jobs.front();
    while (!front.done.load(std::memory_order_acquire)) {
        m_pool.WaitForAnyTask(kPumpInterval);
        if (!front.done.load(std::memory_order_acquire) && m_pump) m_pump();
    }
    finish(front);
    m_jobs.pop_front();
}

// On a worker: one file, as the copy request asks, then made writable.
void CFilesInFlight::Run(FileCopyJob& job) const {
    EntryStatus installed;
    if (job.mayBeUnchanged && m_fs.QueryEntry(job.to, installed) && installed.kind == EntryKind::kFile &&
        installed.size == job.size && installed.modified == job.modified) {
        job.outcome = FileCopyJob::Outcome::kUnchanged;
        job.done.store(true, std::memory_order_release);
        return;
    }
    // A path longer than its 260-byte buffer allows fails the copy without calling the file
    // system: the path is never cut, so no other file can be hit.
    CCopyPathBuffer source;
    CCopyPathBuffer destination;
    const bool fits = source.Set(job.from) && destination.Set(job.to);
    Fingerprint fingerprint;
    const bool copied = fits && m_fs.CopyOneFile(job.from, job.to, &fingerprint);
    if (copied) job.fingerprint = fingerprint;
    // Whatever the copy did, a file there afterwards is made writable: asked about only when
    // the source had an attribute to reset or the copy failed.
    FinishCopiedFile(m_fs, job.to, copied, job.sourceAttributes);
    job.outcome = copied ? FileCopyJob::Outcome::kCopied : FileCopyJob::Outcome::kFailed;
    job.done.store(true, std::memory_order_release);
}

}  // namespace setup
