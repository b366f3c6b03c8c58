// The culled pair pass against the plain double loop over many random worlds, frame by frame, bit
// for bit: same particles, same random state.
#include "heap_allocation_count.h"
#include "particle_bits.h"
#include "pair_pass_sweep.h"
#include "world_replay.h"

#include "sim/frame_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(CulledPairPass, SteadyFrameWithoutBurstsAllocatesNothing)
{
    // Short frames keep every particle younger than 2 s, so nothing fuses or bursts and the count
    // stays put once the first frame has made the population: a dense world (the sorted copy) and
    // a sparse one (in place).
    for (const ReplayFrame& frame : {ReplayFrame{3000, 1000, 1920, 1080, 0.005f}, ReplayFrame{1000, 3000, 1920, 1080, 0.005f}}) {
        SCOPED_TRACE(testing::Message() << frame.particleCount << " particles, space " << frame.spaceSize);
        ReplayWorld world;
        CCulledPairPass pass;
        std::srand(8);
        for (int f = 0; f < 3; ++f)
            AdvanceReplayWorld(world, frame, &pass);
        const uint64_t before = HeapAllocationCount();
        for (int f = 0; f < 20; ++f)
            AdvanceReplayWorld(world, frame, &pass);
        EXPECT_EQ(HeapAllocationCount(), before);
        EXPECT_EQ(world.particles.size(), static_cast<std::size_t>(frame.particleCount));
    }
}

class CulledPassSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(CulledPassSweep, MatchesThePlainLoopAfterEveryFrame)
{
    ExpectSweepMatches(GetParam(), nullptr);
}

// Every candidate scan this build has and this processor runs, forced in turn, on worlds with long
// lists, fusions and bursts (the sweep above covers the default one on every world).
TEST(CulledPassScanPaths, EveryPathMatchesThePlainLoop)
{
    ExpectEveryScanPathMatches({{"DenseSmallSpace", 5, 150, 300, 200, 1024, 768, CulledPass(), true},
                                {"ThousandDense", 10, 80, 1000, 400, 1280, 1024, CulledPass(), true},
                                {"FiveThousandDense", 13, 30, 5000, 600, 800, 600, CulledPass(), true}});
}

// Each candidate layout forced, on sparse and dense worlds with fusions and bursts (the sweeps take
// the one each frame's density picks).
TEST(CulledPassLayouts, EachLayoutMatchesThePlainLoop)
{
    for (CandidateLayout layout : {CandidateLayout::SortedCopy, CandidateLayout::InPlace}) {
        const std::vector<SweepCase> worlds = {
            {"DenseHundred", 4, 300, 100, 150, 1024, 768, CulledPass(0, layout), true},
            {"ThousandDense", 10, 80, 1000, 400, 1280, 1024, CulledPass(0, layout), true},
            {"TwoThousandLargeSpace", 11, 200, 2000, 3000, 1920, 1080, CulledPass(0, layout), true},
            {"FiveThousandDense", 13, 30, 5000, 600, 800, 600, CulledPass(0, layout), true}};
        for (const SweepCase& world : worlds) {
            SCOPED_TRACE(world.name);
            ExpectSweepMatches(world, nullptr);
        }
    }
}

#if SPARKDRIFT_VECTOR_PATHS
TEST(CulledPassScanPaths, VectorBuildOffersSse2)
{
    const std::vector<CandidateScanPath> paths = AvailableCandidateScanPaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), CandidateScanPath::Sse2), paths.end());
}
#endif

// The buffers after a few frames: at most six times the particle array (about five, and room for a
// growing population) plus the fixed batch, in the worlds the saver makes, dense or sparse, and with
// every particle in one spot. (20000 particles: a few megabytes.)
TEST(CulledPairPass, BuffersStayWithinAFewTimesTheParticleArray)
{
    struct MemoryCase {
        const char* name;
        int32_t particleCount;
        int32_t spaceSize;
        bool clustered; // every pair in range: fewer particles keep the test quick
    };
    const MemoryCase cases[] = {{"Dense", 20000, 400, false}, {"Default", 20000, 1000, false},
                                {"Sparse", 20000, 3000, false}, {"OneSpot", 3000, 1000, true}};
    constexpr std::size_t kFixedBytes = 64 * 1024;
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayWorld world;
        CCulledPairPass pass;
        std::srand(4);
        const ReplayFrame frame{c.particleCount, c.spaceSize, 1920, 1080, 0.005f};
        for (int f = 0; f < 2; ++f) {
            AdvanceReplayWorld(world, frame, &pass);
            if (c.clustered)
                for (Particle& particle : world.particles)
                    particle = Particle{500.0f, 300.0f, 0.0f, 0.0f, 0.5, Red};
        }
        AdvanceReplayWorld(world, frame, &pass);
        const std::size_t arrayBytes = world.particles.size() * sizeof(Particle);
        EXPECT_LE(pass.ReservedBytes(), 6 * arrayBytes + kFixedBytes)
            << pass.ReservedBytes() / world.particles.size() << " bytes per particle";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, CulledPassSweep,
    ::testing::Values(SweepCase{"Empty", 1, 30, 0, 1000, 1920, 1080, CulledPass(), false},
                      SweepCase{"Few", 2, 300, 5, 200, 1920, 1080, CulledPass(), false},
                      SweepCase{"Preview", 3, 400, 32, 320, 152, 112, CulledPass(), false},
                      SweepCase{"DenseHundred", 4, 400, 100, 150, 1024, 768, CulledPass(), true},
                      SweepCase{"DenseSmallSpace", 5, 400, 300, 200, 1024, 768, CulledPass(), true},
                      SweepCase{"Portrait", 6, 300, 400, 300, 1080, 1920, CulledPass(), true},
                      SweepCase{"Wide", 7, 300, 600, 500, 3440, 1440, CulledPass(), true},
                      SweepCase{"DefaultThreshold", 8, 300, 60, 250, 1920, 1080,
                                CulledPass(CCulledPairPass::kDefaultPlainLoopBelow), true},
                      SweepCase{"Thousand", 9, 300, 1000, 1000, 1920, 1080, CulledPass(), true},
                      SweepCase{"ThousandDense", 10, 300, 1000, 400, 1280, 1024, CulledPass(), true},
                      SweepCase{"TwoThousandLargeSpace", 11, 200, 2000, 3000, 1920, 1080, CulledPass(), true},
                      SweepCase{"FiveThousand", 12, 100, 5000, 1500, 1920, 1080, CulledPass(), true},
                      SweepCase{"FiveThousandDense", 13, 100, 5000, 600, 800, 600, CulledPass(), true}),
    SweepCaseName);

// Many smaller worlds of assorted sizes, spaces and aspect ratios.
std::vector<SweepCase> AssortedWorlds()
{
    static const char* const names[] = {"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7",
                                        "A8", "A9", "A10", "A11", "A12", "A13", "A14", "A15"};
    const uint32_t sizes[][2] = {{1920, 1080}, {1024, 768}, {152, 112}, {1080, 1920}, {3440, 1440}, {640, 480}};
    const int32_t spaces[] = {200, 260, 400, 700, 1000, 1600, 2200, 3000};
    std::vector<SweepCase> cases;
    for (uint32_t k = 0; k < std::size(names); ++k) {
        const int32_t count = static_cast<int32_t>(40 + (k * 389) % 1500);
        cases.push_back(SweepCase{names[k], 100 + k, 200, count, spaces[k % std::size(spaces)],
                                  sizes[k % std::size(sizes)][0], sizes[k % std::size(sizes)][1], CulledPass(), false});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Assorted, CulledPassSweep, ::testing::ValuesIn(AssortedWorlds()), SweepCaseName);

} // namespace
