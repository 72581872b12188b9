#pragma once
// A few worker threads that run posted tasks, for work that waits on the file system (a
// share answers each request after a round trip; several requests in flight hide most of
// it). With one thread nothing runs in the background: a task runs at once, on the caller's
// thread, when it is posted, so a run with one thread does exactly what a plain loop does.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace setup {

class CWorkerPool {
public:
    // threads: 1 or more; each worker keeps only the task in hand.
    explicit CWorkerPool(int threads);
    // Waits for every task posted, then ends the workers.
    ~CWorkerPool();
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    int Threads() const { return m_threads; }
    // Runs task on a worker (or at once, with one thread). A task must not throw.
    void Post(std::function<void()> task);
    // Waits until a task has finished since the last call, or until timeout has passed.
    void WaitForAnyTask(std::chrono::milliseconds timeout);
    // Waits until every task posted has finished.
    void WaitIdle();

private:
    void Work();

    int m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;      // a task was posted, or the pool ends
    std::condition_variable m_finished;  // a task has finished
    std::deque<std::function<void()>> m_queue;
    size_t m_running = 0;
    bool m_anyFinished = false;
    bool m_ending = false;
    std::vector<std::thread> m_workers;
};

}  // namespace setup
