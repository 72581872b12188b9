/*
 * Post queues a task under m_mutex and wakes one worker; Work takes tasks from the front, runs
 * them unlocked and signals m_finished, on which both waits sleep.
 */
#include "base/WorkerPool.h"

namespace setup {

CWorkerPool::CWorkerPool(int threads) : m_threads(threads < 1 ? 1 : threads) {
    // m_workers stays empty, which is what makes Post run tasks itself.
    if (m_threads == 1) return;
    m_workers.reserve(static_cast<size_t>(m_threads));
    for (int i = 0; i < m_threads; ++i) m_workers.emplace_back([this] { Work(); });
}

CWorkerPool::~CWorkerPool() {
    WaitIdle();
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers) worker.join();
}

void CWorkerPool::Post(std::function<void()> task) {
    if (m_workers.empty()) {
        task();
        std::lock_guard lock(m_mutex);
        // Lets the next WaitForAnyTask return at once instead of sitting out its timeout.
        m_anyFinished = true;
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void CWorkerPool::WaitForAnyTask(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    m_finished.wait_for(lock, timeout, [this] { return m_anyFinished; });
    // Three tasks finished between two calls thus end one wait, not three.
    m_anyFinished = false;
}

void CWorkerPool::WaitIdle() {
    std::unique_lock lock(m_mutex);
    // A task taken off the queue may still be running; m_running counts it.
    m_finished.wait(lock, [this] { return m_queue.empty() && m_running == 0; });
}

void CWorkerPool::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_ending || !m_queue.empty(); });
        if (m_queue.empty()) return;  // ending, and nothing left
        std::function<void()> task = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_running;
        // Other workers can take tasks meanwhile, and the task itself may call Post.
        lock.unlock();
        task();
        task = nullptr;  // whatever it holds goes before the caller is told
        lock.lock();
        --m_running;
        m_anyFinished = true;
        m_finished.notify_all();
    }
}

}  // namespace setup
