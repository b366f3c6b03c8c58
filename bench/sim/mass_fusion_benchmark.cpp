// Peak heap memory of one frame in which a whole dense population matures and fuses at once, through
// the culled pass and through the parallel pass: a fresh world (space 1000, 1920 x 1080), grown from
// empty with capped 0.1 s frames until its particles, all made in the first frame, are older than
// 2 s. Each run steps that frame once with a pass made for it, so the peak includes every buffer
// the pass grows, and reports it as peak_MB and peak bytes per particle.
#include "heap_peak.h"
#include "settled_world.h"

#include "sim/culled_pair_pass.h"
#include "sim/parallel_pair_pass.h"
#include "sim/particle_step.h"
#include "sim/population_top_up.h"
#include "sim/saver_pair_pass.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kSpaceSize = 1000;
constexpr double kCappedFrameTime = static_cast<double>(0.1f);

struct MaturingWorld {
    std::vector<Particle> particles; // as the maturing frame's step finds them
    WorldExtent extent;
    unsigned randomSeed;
};

void PrepareFrame(MaturingWorld& world, int32_t particleCount)
{
    PullBackOntoExtent(world.particles, world.extent);
    TopUpParticles(world.particles, particleCount, world.extent);
}

const MaturingWorld& GetMaturingWorld(int32_t particleCount)
{
    static std::map<int32_t, MaturingWorld> worlds;
    auto found = worlds.find(particleCount);
    if (found != worlds.end())
        return found->second;
    MaturingWorld world;
    world.extent = ComputeWorldExtent(kSpaceSize, kBackBufferWidth, kBackBufferHeight);
    CParallelPairPass pass(std::thread::hardware_concurrency());
    std::srand(static_cast<unsigned>(particleCount));
    PrepareFrame(world, particleCount);
    while (!(world.particles.front().age > 2)) {
        StepParticles(world.particles, kCappedFrameTime, world.extent.width, world.extent.height, pass);
        PrepareFrame(world, particleCount);
    }
    world.randomSeed = static_cast<unsigned>(std::rand());
    return worlds.emplace(particleCount, std::move(world)).first->second;
}

template <typename MakePass>
void RunMaturingFrame(benchmark::State& state, int32_t particleCount, const MakePass& makePass)
{
    const MaturingWorld& world = GetMaturingWorld(particleCount);
    std::vector<Particle> particles;
    std::size_t peak = 0;
    std::size_t fused = 0;
    for (auto _ : state) {
        state.PauseTiming();
        particles = world.particles;
        std::srand(world.randomSeed);
        {
            auto pass = makePass();
            ResetPeakHeapBytes();
            const std::size_t before = HeapBytesInUse();
            state.ResumeTiming();
            StepParticles(particles, kCappedFrameTime, world.extent.width, world.extent.height, *pass);
            state.PauseTiming();
            peak = PeakHeapBytes() - before;
        }
        fused = world.particles.size() - particles.size();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["peak_bytes/N"] = static_cast<double>(peak) / static_cast<double>(world.particles.size());
    state.counters["particles"] = static_cast<double>(world.particles.size());
    state.counters["removed"] = static_cast<double>(fused);
}

void RegisterAll()
{
    for (int32_t count : {100000, 300000}) {
        const std::string suffix = "/N:" + std::to_string(count) + "/space:" + std::to_string(kSpaceSize);
        benchmark::RegisterBenchmark(("MaturingFrameCulled" + suffix).c_str(), [count](benchmark::State& state) {
            RunMaturingFrame(state, count, [] { return std::make_unique<CCulledPairPass>(); });
        })->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark(("MaturingFrameParallel" + suffix).c_str(), [count](benchmark::State& state) {
            RunMaturingFrame(state, count,
                             [] { return std::make_unique<CParallelPairPass>(CSaverPairPass::kMostThreads); });
        })->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
}

} // namespace

int main(int argc, char** argv)
{
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
