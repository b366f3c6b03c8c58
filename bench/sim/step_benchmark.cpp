// The step on settled populations (1920 x 1080 back buffer): the plain double loop, the culled pair
// pass, a plain uniform grid (not exact, the yardstick for sparse worlds) and the floor that replays
// the frame's in-range pairs from a list. Prints particles per second per run and, at the end, the
// culled pass's speed-up, its time over the grid's and over the floor's, its time per in-range pair
// and the bytes its buffers hold per particle (median of the repetitions:
// --benchmark_repetitions=3 steadies the figures on a busy machine).
#include "pair_replay.h"
#include "settled_world.h"
#include "uniform_grid_pass.h"

#include "sim/culled_pair_pass.h"
#include "sim/pair_pass_reference.h"
#include "sim/particle_motion.h"
#include "sim/particle_step.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

namespace {

enum class Pass { Reference, Culled, UniformGrid, Floor };

// The name becomes part of the benchmark's name, and through it the key PrintSummary looks results
// up by.
const char* PassName(Pass pass)
{
    switch (pass) {
    case Pass::Reference:
        return "Reference";
    case Pass::Culled:
        return "Culled";
    case Pass::UniformGrid:
        return "UniformGrid";
    case Pass::Floor:
        break;
    }
    return "Floor";
}

struct Config {
    int32_t particleCount;
    int32_t spaceSize;
};

// Both the registration in main and the rows of the summary walk this list, so an entry added here
// appears in both.
constexpr Config kConfigs[] = {{100, 1000},   {100, 3000},    {1000, 1000},   {1000, 3000},  {3000, 3000},
                               {10000, 1000}, {10000, 3000}, {100000, 1000}, {100000, 3000}};

// Records a configuration's pairs on first use and keeps them; the returned reference stays valid
// because a map's later insertions don't move its elements.
const std::vector<RecordedPair>& GetRecordedPairs(const Config& config)
{
    static std::map<std::pair<int32_t, int32_t>, std::vector<RecordedPair>> recorded;
    const auto key = std::make_pair(config.particleCount, config.spaceSize);
    auto found = recorded.find(key);
    if (found == recorded.end()) {
        const SettledWorld& world = GetSettledWorld(config.particleCount, config.spaceSize);
        // The recording starts from the same seed RestoreUntimed sets before each replay, so both
        // see the same random numbers.
        std::srand(world.randomSeed);
        found = recorded.emplace(key, RecordInRangePairs(world.particles, kFrameTime)).first;
    }
    return found->second;
}

// Times one frame's step over and over from the same settled state. The world and the floor's
// pairs are fetched before the loop, so making them isn't timed.
void RunStep(benchmark::State& state, Pass pass, Config config)
{
    const SettledWorld& world = GetSettledWorld(config.particleCount, config.spaceSize);
    const std::vector<RecordedPair>* pairs = pass == Pass::Floor ? &GetRecordedPairs(config) : nullptr;
    const float width = world.extent.width;
    const float height = world.extent.height;
    // The passes and the dead array live outside the loop, so the buffers they hold carry over
    // from one iteration to the next.
    CCulledPairPass culled;
    CUniformGridPass grid;
    std::vector<Particle> particles;
    std::vector<uint8_t> dead;
    for (auto _ : state) {
        // The step changes the particles in place, so each iteration needs a fresh copy.
        RestoreUntimed(state, world, particles);
        // The plain loop and the replay handle only the pairs, so MoveParticles follows them here;
        // StepParticles takes the pass as an argument together with the extent.
        switch (pass) {
        case Pass::Reference:
            PairPassReference(particles, kFrameTime);
            MoveParticles(particles, kFrameTime, width, height);
            break;
        case Pass::Culled:
            StepParticles(particles, kFrameTime, width, height, culled);
            break;
        case Pass::UniformGrid:
            StepParticles(particles, kFrameTime, width, height, grid);
            break;
        case Pass::Floor:
            ReplayPairs(particles, *pairs, kFrameTime, dead);
            MoveParticles(particles, kFrameTime, width, height);
            break;
        }
        // Keeps the compiler from dropping work whose result is otherwise unread.
        benchmark::DoNotOptimize(particles.data());
    }
    // Counted from the settled world, since fusions and bursts may have changed the size of the
    // stepped copy.
    const double n = static_cast<double>(world.particles.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
    state.counters["particles"] = n;
    if (pairs)
        state.counters["in_range_pairs"] = static_cast<double>(pairs->size());
    // Read after the loop, when the buffers have grown to what this population needs.
    if (pass == Pass::Culled)
        state.counters["bytes_per_particle"] = static_cast<double>(culled.ReservedBytes()) / n;
}

// Builds for example "StepCulled/N:1000/space:3000". PrintSummary rebuilds the same string to find
// a result, so registration and lookup must both go through here.
std::string BenchName(Pass pass, const Config& config)
{
    return std::string("Step") + PassName(pass) + "/N:" + std::to_string(config.particleCount) +
           "/space:" + std::to_string(config.spaceSize);
}

// Keeps each run's seconds per frame for the summary, and prints as the console does.
class CSummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Aggregates carry the same function name as the single runs and would distort the
            // median taken here; a run without iterations would divide by zero below.
            if (run.error_occurred || run.iterations == 0 || run.run_type == Run::RT_Aggregate)
                continue;
            // function_name leaves out suffixes such as "/real_time", so it equals what BenchName
            // returned.
            Result& result = m_results[run.run_name.function_name];
            // The accumulated time covers all iterations of the run: 3 s over 60 iterations is
            // 0.05 s per frame.
            result.repetitions.push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
            result.seconds = Median(result.repetitions);
            const auto particles = run.counters.find("particles");
            if (particles != run.counters.end())
                result.particles = particles->second.value;
            // Only floor runs set this counter, and only culled runs set the bytes; elsewhere the
            // fields stay 0.
            const auto pairs = run.counters.find("in_range_pairs");
            if (pairs != run.counters.end())
                result.pairs = pairs->second.value;
            const auto bytes = run.counters.find("bytes_per_particle");
            if (bytes != run.counters.end())
                result.bytesPerParticle = bytes->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Call after the benchmarks have run. A configuration without a culled result, for instance
    // one filtered out on the command line, gets no row; any other absent result prints as 0.
    void PrintSummary() const
    {
        std::printf("\n%-22s %12s %12s %12s %12s %9s %12s %12s %14s %10s %10s\n", "configuration", "reference",
                    "culled", "grid", "floor", "speed-up", "culled/grid", "culled/floor", "2*floor+20ns*N",
                    "ns/pair", "bytes/N");
        for (const Config& config : kConfigs) {
            const Result* reference = Find(BenchName(Pass::Reference, config));
            const Result* culled = Find(BenchName(Pass::Culled, config));
            const Result* grid = Find(BenchName(Pass::UniformGrid, config));
            const Result* floor = Find(BenchName(Pass::Floor, config));
            if (!culled)
                continue;
            char label[64];
            std::snprintf(label, sizeof(label), "N %d space %d", config.particleCount, config.spaceSize);
            // In seconds: a floor of 1 ms with 1000 particles gives 2 ms + 0.02 ms = 2.02 ms.
            const double budget = floor ? 2 * floor->seconds + 20e-9 * culled->particles : 0;
            // The speed-up is reference over culled, so 8 ms against 2 ms prints 4.00x. The next
            // two ratios have the culled time on top, so there a value above 1 means the culled
            // pass is slower. Time per pair divides the culled time by the floor's pair count: 2
            // ms over 100000 pairs is 20 ns.
            std::printf("%-22s %10.3fms %10.3fms %10.3fms %10.3fms %8.2fx %12.2f %12.2f %12.3fms %10.2f %10.1f\n",
                        label, reference ? reference->seconds * 1e3 : 0.0, culled->seconds * 1e3,
                        grid ? grid->seconds * 1e3 : 0.0, floor ? floor->seconds * 1e3 : 0.0,
                        reference ? reference->seconds / culled->seconds : 0.0,
                        grid ? culled->seconds / grid->seconds : 0.0, floor ? culled->seconds / floor->seconds : 0.0,
                        budget * 1e3,
                        floor && floor->pairs > 0 ? culled->seconds * 1e9 / floor->pairs : 0.0,
                        culled->bytesPerParticle);
            if (floor)
                std::printf("%-22s   settled particles %.0f, in-range pairs per frame %.0f\n", "",
                            culled->particles, floor->pairs);
        }
    }

private:
    struct Result {
        std::vector<double> repetitions; // seconds per frame
        double seconds = 0;              // their median
        double bytesPerParticle = 0;
        double particles = 0;
        double pairs = 0;
    };

    // Takes a copy, so sorting leaves the caller's order alone. The values must not be empty;
    // ReportRuns adds one before it calls. An even count averages the middle two: 1, 2, 4, 8 gives
    // 3.
    static double Median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }

    // Null when no run of that name was kept; callers test for it.
    const Result* Find(const std::string& name) const
    {
        const auto found = m_results.find(name);
        return found == m_results.end() ? nullptr : &found->second;
    }

    std::map<std::string, Result> m_results;
};

} // namespace

int main(int argc, char** argv)
{
    for (const Config& config : kConfigs) {
        for (Pass pass : {Pass::Reference, Pass::Culled, Pass::UniformGrid, Pass::Floor}) {
            // The lambda captures pass and config by value because it runs only after these loops
            // have ended.
            benchmark::internal::Benchmark* bench = benchmark::RegisterBenchmark(
                BenchName(pass, config).c_str(), [pass, config](benchmark::State& state) { RunStep(state, pass, config); });
            bench->Unit(benchmark::kMillisecond)->UseRealTime();
            // The plain loop over 5e9 pairs takes seconds per frame.
            if (pass == Pass::Reference && config.particleCount >= 100000)
                bench->Iterations(1);
        }
    }
    benchmark::Initialize(&argc, argv);
    // The reporter gathers the results during the run, so it must outlive RunSpecifiedBenchmarks
    // for PrintSummary to read them.
    CSummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
