/*
 * Hands one job at a time to waiting threads by raising a generation number, runs the caller's
 * share as worker 0, then waits until the count of running workers falls to zero. The job, the
 * counts and the first failure are all guarded by one mutex.
 */
#include "sim/worker_pool.h"

#include <utility>

CWorkerPool::CWorkerPool(unsigned threadCount)
{
    if (threadCount > 1)
        m_threads.reserve(threadCount - 1);
    for (unsigned worker = 1; worker < threadCount; ++worker)
        m_threads.emplace_back(&CWorkerPool::WorkerLoop, this, worker);
}

CWorkerPool::~CWorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, so a worker about to wait cannot miss it.
        m_stopping = true;
    }
    m_jobPosted.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void CWorkerPool::RunErased(JobFunction function, void* context)
{
    if (!m_threads.empty()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_function = function;
        m_context = context;
        m_running = static_cast<unsigned>(m_threads.size());
        ++m_generation;
    }
    m_jobPosted.notify_all();
    Call(function, context, 0);
    // The job lives on the caller's stack: no return, normal or not, before every thread is done.
    std::unique_lock<std::mutex> lock(m_mutex);
    // With no threads the count is already 0 and this returns at once.
    m_jobDone.wait(lock, [this] { return m_running == 0; });
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

void CWorkerPool::Call(JobFunction function, void* context, unsigned worker)
{
    // An exception leaving a thread's function would end the process, and would skip the countdown
    // the caller waits for.
    try {
        function(context, worker);
    } catch (...) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_failure)
            m_failure = std::current_exception();
    }
}

void CWorkerPool::WorkerLoop(unsigned worker)
{
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // The generation tells a new job from a spurious wake-up, and lets a thread that starts
        // late still find the job posted before it first waited.
        m_jobPosted.wait(lock, [&] { return m_stopping || m_generation != seen; });
        if (m_stopping)
            return;
        seen = m_generation;
        const JobFunction function = m_function;
        void* const context = m_context;
        // Unlocked during the call, so that the workers run side by side.
        lock.unlock();
        Call(function, context, worker);
        lock.lock();
        if (--m_running == 0)
            m_jobDone.notify_one();
    }
}
