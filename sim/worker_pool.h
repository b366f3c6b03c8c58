// A fixed set of threads that run one job at a time together with the calling thread. The threads
// are made once, wait between jobs, and end when the pool is destroyed, so running a job allocates
// nothing.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

class CWorkerPool {
public:
    // threadCount counts the calling thread too; 0 and 1 both mean the caller alone.
    explicit CWorkerPool(unsigned threadCount);
    ~CWorkerPool();
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    unsigned ThreadCount() const { return static_cast<unsigned>(m_threads.size()) + 1; }

    // Calls job(worker) once on every thread of the pool, worker 0 being the caller, and returns
    // when all calls have returned, also when some have thrown: then it rethrows the first
    // exception (the others are dropped). A call that throws must not leave the others waiting
    // for it.
    template <typename Job>
    void Run(Job& job)
    {
        RunErased([](void* context, unsigned worker) { (*static_cast<Job*>(context))(worker); }, &job);
    }

private:
    using JobFunction = void (*)(void* context, unsigned worker);

    void RunErased(JobFunction function, void* context);
    void WorkerLoop(unsigned worker);
    void Call(JobFunction function, void* context, unsigned worker);

    std::mutex m_mutex;
    std::condition_variable m_jobPosted;
    std::condition_variable m_jobDone;
    JobFunction m_function = nullptr;
    void* m_context = nullptr;
    uint64_t m_generation = 0; // counts posted jobs; a worker runs each generation once
    unsigned m_running = 0;    // workers still inside the current job
    std::exception_ptr m_failure; // the first exception a call of the current job threw
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
