// The worker pool: every thread runs each job once, jobs follow one another, and the pool ends
// cleanly with or without having run anything.
#include "sim/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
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

TEST(ParallelWorkerPool, EndsWithoutAJob)
{
    for (int k = 0; k < 20; ++k)
        CWorkerPool pool(4);
}

} // namespace
