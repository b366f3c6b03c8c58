/*
 * Replays one frame in two stages: the world is fitted to the frame's sizes and count, then
 * stepped with the chosen pair pass. Both variants share the first stage, so differences between
 * them come from the step alone.
 */
#include "world_replay.h"

#include "sim/frame_time.h"
#include "sim/pair_pass_reference.h"
#include "sim/particle_motion.h"
#include "sim/particle_step.h"
#include "sim/population_top_up.h"

double PrepareReplayFrame(ReplayWorld& world, const ReplayFrame& frame)
{
    world.extent = ComputeWorldExtent(frame.spaceSize, frame.backBufferWidth, frame.backBufferHeight);
    // Needs the extent just computed, and runs before the top-up so that only particles from
    // earlier frames are moved.
    PullBackOntoExtent(world.particles, world.extent);
    TopUpParticles(world.particles, frame.particleCount, world.extent);
    return CapFrameTime(frame.elapsedTime);
}

std::size_t AdvanceReplayWorld(ReplayWorld& world, const ReplayFrame& frame, CCulledPairPass* culledPass)
{
    const double dt = PrepareReplayFrame(world, frame);
    // Taken before the step, which may change the population.
    const std::size_t sizeAfterTopUp = world.particles.size();
    if (culledPass) {
        StepParticles(world.particles, dt, world.extent.width, world.extent.height, *culledPass);
    } else {
        PairPassReference(world.particles, dt);
        MoveParticles(world.particles, dt, world.extent.width, world.extent.height);
    }
    return sizeAfterTopUp;
}
