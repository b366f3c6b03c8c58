// The step with the parallel pair pass on settled populations, on 1, 2, 4, 8 and all hardware
// threads, against the serial culled pass and the saver's choice between the two on this machine
// (its processors as the process's affinity has them: run under taskset for a smaller machine). Prints, per configuration, the median seconds per frame
// of the repetitions (--benchmark_repetitions=5 on a busy machine), the speed-up over the parallel
// pass's own one-thread run and over the culled pass.
#include "settled_world.h"

#include "sim/culled_pair_pass.h"
#include "sim/parallel_pair_pass.h"
#include "sim/particle_step.h"
#include "sim/saver_pair_pass.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Config {
    int32_t particleCount;
    int32_t spaceSize;
};

// One table serves both main, which registers a benchmark for each row and pass, and PrintSummary,
// which looks the results up again, so a row added here is run and reported without further edits.
constexpr Config kConfigs[] = {{1000, 1000}, {3000, 1000}, {10000, 1000}, {10000, 3000}, {30000, 3000}, {100000, 3000}};

// 0 stands for the culled pass, kSaver for the saver's pass.
constexpr unsigned kSaver = ~0u;

// The fixed counts come first, with 0 for the culled pass. The machine's own count is added only
// when it is known (the library may return 0) and not yet listed: 12 hardware threads give 0, 1,
// 2, 4, 8, 12, while 8 add nothing.
std::vector<unsigned> ThreadCounts()
{
    std::vector<unsigned> counts{0, 1, 2, 4, 8};
    const unsigned all = std::thread::hardware_concurrency();
    if (all > 0 && std::find(counts.begin(), counts.end(), all) == counts.end())
        counts.push_back(all);
    return counts;
}

// The name is the key that joins a registered benchmark to its times in the summary, so both sides
// must build it here. Four threads on the first row give
// "StepParallel/threads:4/N:1000/space:1000".
std::string BenchName(const Config& config, unsigned threads)
{
    const std::string pass = threads == 0        ? "StepCulled"
                             : threads == kSaver ? "StepSaver"
                                                 : "StepParallel/threads:" + std::to_string(threads);
    return pass +
           "/N:" + std::to_string(config.particleCount) + "/space:" + std::to_string(config.spaceSize);
}

// The caller makes the pass once, outside the timed loop, so its construction is not part of the
// frame time.
template <typename PairPass>
void RunStep(benchmark::State& state, const Config& config, PairPass& pass)
{
    // Fetched before the loop because the first request for a configuration simulates many frames,
    // which must not be timed.
    const SettledWorld& world = GetSettledWorld(config.particleCount, config.spaceSize);
    std::vector<Particle> particles;
    for (auto _ : state) {
        // The step changes the particles and draws on the random state, so without this each
        // iteration would time a later, different frame.
        RestoreUntimed(state, world, particles);
        StepParticles(particles, kFrameTime, world.extent.width, world.extent.height, pass);
        benchmark::DoNotOptimize(particles.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * world.particles.size()));
}

void RunConfig(benchmark::State& state, const Config& config, unsigned threads)
{
    if (threads == 0) {
        CCulledPairPass pass;
        RunStep(state, config, pass);
    } else if (threads == kSaver) {
        CSaverPairPass pass;
        RunStep(state, config, pass);
    } else {
        CParallelPairPass pass(threads);
        RunStep(state, config, pass);
    }
}

// Keeps every repetition's seconds per frame for the summary, and prints as the console does.
class CSummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Aggregate rows (mean, median and so on) are left out, or they would count as further
        // repetitions. The accumulated time covers all iterations of a run: 0.5 s over 100
        // iterations is stored as 0.005 s per frame.
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0 && run.run_type != Run::RT_Aggregate)
                m_seconds[run.run_name.function_name].push_back(run.real_accumulated_time /
                                                                 static_cast<double>(run.iterations));
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintSummary() const
    {
        std::printf("\nmedian ms per frame; x1 = speed-up over the parallel pass on one thread, "
                    "xc = over the culled pass (hardware threads %u)\n",
                    std::thread::hardware_concurrency());
        for (const Config& config : kConfigs) {
            const double culled = Median(BenchName(config, 0));
            const double one = Median(BenchName(config, 1));
            // A median of 0 means the benchmark did not run, for instance because a filter left it
            // out; without both baselines the ratios mean nothing.
            if (culled == 0 || one == 0)
                continue;
            const double saver = Median(BenchName(config, kSaver));
            std::printf("N %6d space %4d  culled %8.2f ms  saver's pass (%u processors) %8.2f ms\n", config.particleCount,
                        config.spaceSize, culled * 1e3, UsableProcessorCount(), saver * 1e3);
            for (unsigned threads : ThreadCounts()) {
                const double seconds = Median(BenchName(config, threads));
                // Entry 0 is the culled pass, already printed above. With 8 ms on one thread and 2
                // ms on four, x1 is 4.00.
                if (threads > 0 && seconds > 0)
                    std::printf("    %2u threads %8.2f ms  x1 %5.2f  xc %5.2f\n", threads, seconds * 1e3, one / seconds,
                                culled / seconds);
            }
        }
    }

private:
    // Returns 0 when no run was stored under the name. The times are sorted in a copy; an even
    // count takes the mean of the two middle ones, so four values use indexes 1 and 2.
    double Median(const std::string& name) const
    {
        const auto found = m_seconds.find(name);
        if (found == m_seconds.end() || found->second.empty())
            return 0;
        std::vector<double> seconds = found->second;
        std::sort(seconds.begin(), seconds.end());
        const std::size_t middle = seconds.size() / 2;
        return seconds.size() % 2 ? seconds[middle] : (seconds[middle - 1] + seconds[middle]) / 2;
    }

    std::map<std::string, std::vector<double>> m_seconds;
};

} // namespace

int main(int argc, char** argv)
{
    // The saver's pass is added only for registration; the summary prints it on the
    // configuration's own line, not among the thread counts.
    std::vector<unsigned> passes = ThreadCounts();
    passes.push_back(kSaver);
    // The lambda copies the configuration and thread count, as it runs long after these loop
    // variables are gone. Wall-clock time is used because work on other threads does not show in
    // the main thread's CPU time.
    for (const Config& config : kConfigs)
        for (unsigned threads : passes)
            benchmark::RegisterBenchmark(BenchName(config, threads).c_str(),
                                         [config, threads](benchmark::State& state) { RunConfig(state, config, threads); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    CSummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The reporter gathers its times while the benchmarks run, so the summary can only come after
    // them.
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
