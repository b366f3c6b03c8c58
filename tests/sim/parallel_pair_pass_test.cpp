// The parallel pair pass against the plain double loop, bit for bit: hand-made populations whose
// fusions and bursts take every path of the schedule, and many random worlds frame by frame with
// assorted thread counts.
#include "every_pair_pass.h"
#include "heap_allocation_count.h"
#include "particle_bits.h"
#include "pair_pass_sweep.h"
#include "world_replay.h"

#include "sim/pair_pass_reference.h"
#include "sim/parallel_pair_pass.h"
#include "sim/particle_step.h"
#include "sim/saver_pair_pass.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

Particle Make(float x, float y, int32_t kind, double age = 3.0, float vx = 0.0f, float vy = 0.0f)
{
    return Particle{x, y, vx, vy, age, kind};
}

struct FixtureCase {
    const char* name;
    std::vector<Particle> particles;
    std::size_t sizeAfter; // the plain loop's, checked so each fixture does what its name says
};

void PrintTo(const FixtureCase& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<FixtureCase> Fixtures()
{
    return {
        // Slot 3 bursts with slot 1; the next outer visit goes back up to slot 4, so slot 2 meets
        // slot 4, slot 3, then slot 4 again: updates that arrive out of slot order.
        {"BurstSendsTheOuterBackUp",
         {Make(160, 100, Red), Make(100, 100, White), Make(110, 104, Red, 0.5), Make(101, 100, White),
          Make(120, 96, Blue), Make(400, 400, Green)},
         10},
        // The top two burst, so the new particles become outer ones (the culled pass's frame).
        {"BurstTakesTheLastParticles",
         {Make(120, 100, Red), Make(130, 110, Green, 1.0), Make(100, 100, White), Make(101.5f, 100, White)},
         8},
        // Red meets Green, then the Yellow survivor meets Blue, then the White one bursts with a
        // White below; every fusion visits the survivor again over partners it has already met.
        {"FusionsMakeAWhiteThatBursts",
         {Make(90, 100, Blue, 1.5), Make(98, 102, White), Make(100, 99, Blue), Make(101, 101, Green),
          Make(115, 100, Cyan), Make(100, 100, Red), Make(300, 300, Red)},
         9},
        // Incompatible and young close pairs repel instead; the top Blue fuses with the Green, and
        // as Cyan on its second visit with the Red it passed over as Blue.
        {"CloseButIncompatibleOrYoung",
         {Make(100, 100, Magenta), Make(101, 100, Red), Make(102, 101, Blue, 1.0), Make(103, 100, Green),
          Make(130, 100, Red), Make(101, 102, Blue)},
         4},
    };
}

class ParallelPassFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(ParallelPassFixture, MatchesThePlainLoop)
{
    const FixtureCase& c = GetParam();
    EXPECT_EQ(RunEveryPairPass(c.particles, 0.05).size(), c.sizeAfter);
}

INSTANTIATE_TEST_SUITE_P(Populations, ParallelPassFixture, ::testing::ValuesIn(Fixtures()),
                         [](const ::testing::TestParamInfo<FixtureCase>& info) { return std::string(info.param.name); });

// A burst whose new particles find no room: the pass throws std::bad_alloc with the array as it
// was, and the next frame is the plain loop's again.
TEST(ParallelPairPass, BurstWithoutRoomThrowsAndChangesNothing)
{
    if (!HeapAllocationsCounted())
        GTEST_SKIP() << "this build cannot refuse allocations";
    const double dt = 0.05;
    const std::vector<Particle> start = Fixtures()[2].particles; // fusions make a White that bursts
    CParallelPairPass pass(3);
    std::vector<Particle> warm = start;
    pass.Run(warm, dt, 1000.0f, 750.0f); // sizes the pass's own buffers
    ASSERT_GT(warm.size(), start.size());

    std::vector<Particle> particles = start;
    particles.shrink_to_fit();
    RefuseAllocationsFrom(sizeof(Particle) * (particles.size() + 1));
    EXPECT_THROW(pass.Run(particles, dt, 1000.0f, 750.0f), std::bad_alloc);
    RefuseAllocationsFrom(0);
    EXPECT_EQ(FirstDifference(particles, start), -1);

    std::vector<Particle> reference = start;
    std::srand(5);
    PairPassReference(reference, dt);
    std::srand(5);
    pass.Run(particles, dt, 1000.0f, 750.0f);
    EXPECT_EQ(FirstDifference(particles, reference), -1);
}

// The frame in which a whole population matures at once, spread out or with a crowd packed into a
// corner (close pairs by the hundred per particle, which the parallel pass leaves to the culled
// pass): with the pass's buffers sized by the frame before, when the particles were young, and
// every allocation from a few bytes on refused, the pass throws std::bad_alloc with the array as it
// was or gives the plain loop's bits; it never ends the process. Then, with the heap back, the
// plain loop's bits.
TEST(ParallelPairPass, MaturingFrameUnderRefusedAllocationsThrowsOrMatches)
{
    if (!HeapAllocationsCounted())
        GTEST_SKIP() << "this build cannot refuse allocations";
    const double dt = 0.05;
    for (const int crowd : {0, 400}) {
        std::mt19937 random(crowd + 3);
        std::uniform_real_distribution<float> x(0.0f, 400.0f), y(0.0f, 300.0f), jitter(0.0f, 1.0f);
        std::vector<Particle> young;
        for (int k = 0; k < 3000; ++k)
            young.push_back(Make(x(random), y(random), 1 << (random() % 3), 1.9));
        for (int k = 0; k < crowd; ++k)
            young.push_back(Make(400.0f - jitter(random), 300.0f - jitter(random), 1 << (random() % 3), 1.9));
        std::vector<Particle> mature = young;
        for (Particle& particle : mature)
            particle.age = 2.1;
        std::vector<Particle> reference = mature;
        std::srand(5);
        PairPassReference(reference, dt);
        ASSERT_LT(reference.size(), mature.size()) << "crowd " << crowd;

        CParallelPairPass pass(3);
        pass.Run(young, dt, 400.0f, 300.0f);
        for (const std::size_t refusedFrom : {1u, 64u, 4096u}) {
            SCOPED_TRACE(testing::Message() << "crowd " << crowd << ", refused from " << refusedFrom << " bytes");
            std::vector<Particle> particles = mature;
            std::srand(5);
            RefuseAllocationsFrom(refusedFrom);
            bool threw = false;
            try {
                pass.Run(particles, dt, 400.0f, 300.0f);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            RefuseAllocationsFrom(0);
            EXPECT_EQ(FirstDifference(particles, threw ? mature : reference), -1);
        }
        std::vector<Particle> particles = mature;
        std::srand(5);
        pass.Run(particles, dt, 400.0f, 300.0f);
        EXPECT_EQ(FirstDifference(particles, reference), -1) << "crowd " << crowd;
    }
}

TEST(ParallelPairPass, SteadyFrameWithoutBurstsAllocatesNothing)
{
    if (!HeapAllocationsCounted())
        GTEST_SKIP() << "this build does not count allocations";
    // Short frames keep every particle younger than 2 s, so nothing fuses or bursts.
    ReplayWorld world;
    CParallelPairPass pass(3);
    const ReplayFrame frame{3000, 1000, 1920, 1080, 0.005f};
    std::srand(8);
    const auto advance = [&] {
        const double dt = PrepareReplayFrame(world, frame);
        StepParticles(world.particles, dt, world.extent.width, world.extent.height, pass);
    };
    for (int f = 0; f < 3; ++f)
        advance();
    const uint64_t before = HeapAllocationCount();
    for (int f = 0; f < 20; ++f)
        advance();
    EXPECT_EQ(HeapAllocationCount(), before);
    EXPECT_EQ(world.particles.size(), 3000u);
}

// The saver's pass with a low threshold, so the population crosses it both ways (as when the
// settings change): the plain loop's bits throughout. With two processors it never goes parallel,
// nor beyond the size where its buffers would be large.
TEST(ParallelSaverPairPass, MatchesThePlainLoopAcrossTheThreshold)
{
    EXPECT_FALSE(CSaverPairPass(2).RunsInParallel(1000000));
    EXPECT_FALSE(CSaverPairPass(1).RunsInParallel(1000000));
    EXPECT_FALSE(CSaverPairPass(64).RunsInParallel(CSaverPairPass::kParallelBelow));
    for (unsigned processors : {2u, 3u}) {
        CSaverPairPass pass(processors, 1500);
        ReplayWorld reference, saver;
        ReplayFrame frame{1000, 500, 1920, 1080, 0.5f};
        for (int f = 0; f < 24; ++f) {
            frame.particleCount = (f / 6) % 2 ? 2000 : 1000;
            const unsigned frameSeed = 31u * processors + static_cast<unsigned>(f);
            std::srand(frameSeed);
            AdvanceReplayWorld(reference, frame, nullptr);
            std::srand(frameSeed);
            const double dt = PrepareReplayFrame(saver, frame);
            StepParticles(saver.particles, dt, saver.extent.width, saver.extent.height, pass);
            ASSERT_EQ(FirstDifference(saver.particles, reference.particles), -1)
                << processors << " processors, frame " << f;
        }
    }
}

class ParallelPassSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(ParallelPassSweep, MatchesThePlainLoopAfterEveryFrame)
{
    ExpectSweepMatches(GetParam(), nullptr);
}

// Every candidate scan this build has and this processor runs, forced in turn, on worlds with long
// lists, fusions and bursts (the sweep covers the default one on every world).
TEST(ParallelPassScanPaths, EveryPathMatchesThePlainLoop)
{
    ExpectEveryScanPathMatches({{"DenseSmallSpace", 6, 150, 300, 200, 1920, 1080, ParallelPass(2), true},
                                {"ThousandDense", 8, 80, 1000, 400, 1920, 1080, ParallelPass(3), true},
                                {"FiveThousandDense", 10, 30, 5000, 600, 1920, 1080, ParallelPass(1), true}});
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, ParallelPassSweep,
    ::testing::Values(SweepCase{"Empty", 1, 20, 0, 1000, 1920, 1080, ParallelPass(2), false},
                      SweepCase{"Two", 2, 200, 2, 100, 1920, 1080, ParallelPass(2), false},
                      SweepCase{"Few", 3, 300, 5, 200, 1920, 1080, ParallelPass(3), false},
                      SweepCase{"DenseHundred", 4, 300, 100, 150, 1920, 1080, ParallelPass(2), true},
                      SweepCase{"DenseHundredOneThread", 5, 300, 100, 150, 1920, 1080, ParallelPass(1), true},
                      SweepCase{"DenseSmallSpace", 6, 300, 300, 200, 1920, 1080, ParallelPass(4), true},
                      SweepCase{"Thousand", 7, 200, 1000, 1000, 1920, 1080, ParallelPass(2), true},
                      SweepCase{"ThousandDense", 8, 200, 1000, 400, 1920, 1080, ParallelPass(3), true},
                      SweepCase{"TwoThousandLargeSpace", 9, 100, 2000, 3000, 1920, 1080, ParallelPass(8), false},
                      SweepCase{"FiveThousandDense", 10, 60, 5000, 600, 1920, 1080, ParallelPass(4), true}),
    SweepCaseName);

} // namespace
