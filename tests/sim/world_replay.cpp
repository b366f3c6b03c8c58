#include "world_replay.h"

#include "sim/frame_time.h"
#include "sim/pair_pass_reference.h"
#include "sim/particle_motion.h"
#include "sim/particle_step.h"
#include "sim/population_top_up.h"

std::size_t AdvanceReplayWorld(ReplayWorld& world, const ReplayFrame& frame, CCulledPairPass* culledPass)
{
    const double dt = CapFrameTime(frame.elapsedTime);
    world.extent = ComputeWorldExtent(frame.spaceSize, frame.backBufferWidth, frame.backBufferHeight);
    PullBackOntoExtent(world.particles, world.extent);
    TopUpParticles(world.particles, frame.particleCount, world.extent);
    const std::size_t sizeAfterTopUp = world.particles.size();
    if (culledPass) {
        StepParticles(world.particles, dt, world.extent.width, world.extent.height, *culledPass);
    } else {
        PairPassReference(world.particles, dt);
        MoveParticles(world.particles, dt, world.extent.width, world.extent.height);
    }
    return sizeAfterTopUp;
}
