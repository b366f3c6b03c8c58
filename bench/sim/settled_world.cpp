#include "settled_world.h"

#include "sim/parallel_pair_pass.h"
#include "sim/particle_step.h"
#include "sim/population_top_up.h"

#include <cstdlib>
#include <map>
#include <thread>
#include <utility>

namespace {

// About five simulated seconds: past the maturity age, with fusions and bursts under way. The
// largest populations take capped 0.1 s frames, as a frame of theirs costs about a second.
constexpr int kSettleFrames = 300;
constexpr int kLargeSettleFrames = 50;
constexpr int32_t kLargePopulation = 100000;
constexpr double kCappedFrameTime = static_cast<double>(0.1f);

void PrepareFrame(SettledWorld& world, int32_t particleCount, int32_t spaceSize)
{
    world.extent = ComputeWorldExtent(spaceSize, kBackBufferWidth, kBackBufferHeight);
    PullBackOntoExtent(world.particles, world.extent);
    TopUpParticles(world.particles, particleCount, world.extent);
}

} // namespace

const SettledWorld& GetSettledWorld(int32_t particleCount, int32_t spaceSize)
{
    static std::map<std::pair<int32_t, int32_t>, SettledWorld> worlds;
    const auto key = std::make_pair(particleCount, spaceSize);
    auto found = worlds.find(key);
    if (found != worlds.end())
        return found->second;

    SettledWorld world;
    // The parallel pass gives the culled pass's bits, only sooner.
    CParallelPairPass pass(std::thread::hardware_concurrency());
    std::srand(static_cast<unsigned>(particleCount * 31 + spaceSize));
    const bool large = particleCount >= kLargePopulation;
    const int frames = large ? kLargeSettleFrames : kSettleFrames;
    const double dt = large ? kCappedFrameTime : kFrameTime;
    for (int frame = 0; frame < frames; ++frame) {
        PrepareFrame(world, particleCount, spaceSize);
        StepParticles(world.particles, dt, world.extent.width, world.extent.height, pass);
    }
    PrepareFrame(world, particleCount, spaceSize);
    world.randomSeed = static_cast<unsigned>(std::rand());
    return worlds.emplace(key, std::move(world)).first->second;
}
