// The worker pool: every thread runs each job once, jobs follow one another, a throwing call still
// waits for the others, and the pool ends cleanly with or without having run anything.
#include "sim/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(ParallelWorkerPool, RunsEachJobOnceOnEveryThread)
{
    for (unsigned threads : {0u, 1u, 2u, 5u}) {
        CWorkerPool pool(threads);
        const unsigned expected = threads == 0 ? 1 : threads;
        ASSERT_EQ(pool.ThreadCount(), expected);
        std::vector<int> calls(expected, 0);
        std::atomic<int> total{0};
        for (int round = 0; round < 200; ++round) {
            auto job = [&](unsigned worker) {
                ++calls[worker];
                total.fetch_add(1);
            };
            pool.Run(job);
            ASSERT_EQ(total.load(), static_cast<int>(expected) * (round + 1)) << threads << " threads";
        }
        for (int count : calls)
            EXPECT_EQ(count, 200);
    }
}

// The caller's call or a worker's throws while the others are still inside the job (which lives on
// the caller's stack): Run returns only once they are done, with the exception, and the pool goes on.
TEST(ParallelWorkerPool, WaitsForEveryThreadWhenACallThrows)
{
    CWorkerPool pool(4);
    for (unsigned thrower : {0u, 2u}) {
        std::atomic<int> finished{0};
        auto job = [&](unsigned worker) {
            if (worker == thrower)
                throw std::runtime_error("job failed");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished.fetch_add(1);
        };
        EXPECT_THROW(pool.Run(job), std::runtime_error) << "thrower " << thrower;
        EXPECT_EQ(finished.load(), 3) << "thrower " << thrower;
    }
    std::atomic<int> calls{0};
    auto count = [&](unsigned) { calls.fetch_add(1); };
    pool.Run(count);
    EXPECT_EQ(calls.load(), 4);
}

TEST(ParallelWorkerPool, EndsWithoutAJob)
{
    for (int k = 0; k < 20; ++k)
        CWorkerPool pool(4);
}

} // namespace
