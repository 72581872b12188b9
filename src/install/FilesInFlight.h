#pragma once
// Copies of single files carried out on worker threads, several at a time, and handed back
// in the order they were started, so that everything the user and the log see of them
// (the bar, a failure's message, the record) comes in catalogue order. With one thread a
// copy is carried out at once, when it is started.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "base/WorkerPool.h"
#include "platform/FileSystem.h"

namespace setup {

struct FileCopyJob {
    enum class Outcome { kCopied, kUnchanged, kFailed };
    std::string from;      // the medium's file
    std::string to;        // the installed file
    std::string name;      // the file's name alone
    std::string relative;  // below the stock's folder
    // Left as it is when the installed file still has this size and time (an earlier
    // installation recorded it so and the medium's file has them too).
    bool mayBeUnchanged = false;
    uint64_t size = 0;
    int64_t modified = 0;
    // The medium's file's attributes as the size scan saw them; none when not known.
    std::optional<uint32_t> sourceAttributes;
    // A folder of the medium that could not be searched, or could not be made: reported
    // like a file not copied.
    bool unreadableFolder = false;
    // A user's file stands where it goes and could not be kept: not copied, reported.
    bool userFileInTheWay = false;

    // Of the content: the record's for a file left unchanged, the copy's for a file copied.
    std::optional<Fingerprint> fingerprint;
    Outcome outcome = Outcome::kFailed;
    std::atomic<bool> done{false};
};

class CFilesInFlight {
public:
    // fs: the file system the workers copy with. threads: files in flight. pump: called
    // while the caller waits for a worker, to keep the page alive.
    CFilesInFlight(IFileSystem& fs, int threads, std::function<void()> pump);
    ~CFilesInFlight();  // waits for the files in hand
    CFilesInFlight(const CFilesInFlight&) = delete;
    CFilesInFlight& operator=(const CFilesInFlight&) = delete;

    // Starts the job (its fields are taken over); when as many are in flight as there are threads, the oldest is
    // finished first (handed to finish) to make room.
    void Start(FileCopyJob& job, const std::function<void(const FileCopyJob&)>& finish);
    // Hands every job whose turn it is and that is done to finish, in order, without waiting.
    void FinishDone(const std::function<void(const FileCopyJob&)>& finish);
    // Waits for every job in flight and hands each to finish, in order.
    void FinishAll(const std::function<void(const FileCopyJob&)>& finish);

private:
    void FinishFront(const std::function<void(const FileCopyJob&)>& finish);
    void Run(FileCopyJob& job) const;

    IFileSystem& m_fs;
    std::function<void()> m_pump;
    std::deque<FileCopyJob> m_jobs;  // in the order started; a deque keeps their places
    CWorkerPool m_pool;
};

}  // namespace setup
