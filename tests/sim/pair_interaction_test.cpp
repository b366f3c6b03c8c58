/*
 * Pins down what two particles do to each other in one pass: fuse, attract, swirl, repel or
 * nothing. Tests build a tiny world, hand it to RunEveryPairPass and check the particles it
 * returns, which are the plain loop's result; that helper also holds the faster passes to the same
 * bits. Worlds list B first and A last, because the later particle is the outer one. A table
 * covers which outcome applies, and single tests recompute exact velocities. The last test checks
 * the range comparison alone, without particles.
 */
#include "every_pair_pass.h"

#include "sim/pair_interaction.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>

namespace {

constexpr double kMature = 3.0;

enum class Outcome { Fuse, Attract, AttractAndSwirl, Repel, Nothing };

struct PairCase {
    const char* name;
    int32_t kindA;
    int32_t kindB;
    double ageA;
    double ageB;
    float distance; // B lies this far from A along x
    Outcome outcome;
    // Compared only when the outcome is Fuse; the other cases leave it 0.
    int32_t fusedKind;
};

void PrintTo(const PairCase& c, std::ostream* out)
{
    *out << c.name;
}

// Tells the outcome from velocity signs, so both particles must start at rest with B on A's
// positive x side: A moving right and B left is attraction, the reverse repulsion. The size check
// comes first because a fused pair leaves no after[1].
Outcome Observe(const std::vector<Particle>& after)
{
    if (after.size() == 1)
        return Outcome::Fuse;
    const Particle& a = after[1]; // outer
    const Particle& b = after[0];
    if (a.vx == 0 && a.vy == 0 && b.vx == 0 && b.vy == 0)
        return Outcome::Nothing;
    if (a.vx > 0 && b.vx < 0)
        return a.vy != 0 ? Outcome::AttractAndSwirl : Outcome::Attract;
    if (a.vx < 0 && b.vx > 0 && a.vy == 0)
        return Outcome::Repel;
    ADD_FAILURE() << "unexpected velocities";
    return Outcome::Nothing;
}

class PairRules : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairRules, DecideFusionAttractionRepulsionOrNothing)
{
    const PairCase& c = GetParam();
    const std::vector<Particle> start{Particle{c.distance, 0.0f, 0.0f, 0.0f, c.ageB, c.kindB},
                                      Particle{0.0f, 0.0f, 0.0f, 0.0f, c.ageA, c.kindA}};
    const std::vector<Particle> after = RunEveryPairPass(start, 0.016);
    EXPECT_EQ(Observe(after), c.outcome);
    if (c.outcome == Outcome::Fuse) {
        EXPECT_EQ(after[0].kind, c.fusedKind);
    }
}

// The nearest floats above 48 and 40, so the cases show that both limits are inclusive with no gap
// beyond them.
const float kJustBeyond48 = std::nextafter(48.0f, 100.0f);
const float kJustBeyond40 = std::nextafter(40.0f, 100.0f);

// For mature Red and Green the distance decides: 2.9 fuses, 3 to 12 attracts, beyond 12 up to 48
// also swirls, and past 48 nothing happens. Mature means older than 2, so at age exactly 2.0 the
// same pair repels at distance 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, PairRules,
    ::testing::Values(PairCase{"RedGreenTouchingFuse", Red, Green, kMature, kMature, 2.9f, Outcome::Fuse, Yellow},
                      PairCase{"ExactlyThreeAttracts", Red, Green, kMature, kMature, 3.0f, Outcome::Attract, 0},
                      PairCase{"ExactlyTwelveNoSwirl", Red, Green, kMature, kMature, 12.0f, Outcome::Attract, 0},
                      PairCase{"BeyondTwelveSwirls", Red, Green, kMature, kMature, 12.5f, Outcome::AttractAndSwirl, 0},
                      PairCase{"ExactlyFortyEightAttracts", Red, Green, kMature, kMature, 48.0f,
                               Outcome::AttractAndSwirl, 0},
                      PairCase{"JustBeyondFortyEightNothing", Red, Green, kMature, kMature, kJustBeyond48,
                               Outcome::Nothing, 0},
                      PairCase{"SameKindExactlyFortyRepels", Red, Red, kMature, kMature, 40.0f, Outcome::Repel, 0},
                      PairCase{"SameKindBeyondFortyNothing", Red, Red, kMature, kMature, kJustBeyond40,
                               Outcome::Nothing, 0},
                      PairCase{"AgeExactlyTwoNotMature", Red, Green, 2.0, kMature, 20.0f, Outcome::Repel, 0},
                      PairCase{"RedBlueTouchingRepel", Red, Blue, kMature, kMature, 1.0f, Outcome::Repel, 0},
                      PairCase{"YellowCyanShareABit", Yellow, Cyan, kMature, kMature, 1.0f, Outcome::Repel, 0},
                      PairCase{"WhiteAndRedRepel", White, Red, kMature, kMature, 1.0f, Outcome::Repel, 0},
                      PairCase{"WhiteWhiteAttract", White, White, kMature, kMature, 20.0f,
                               Outcome::AttractAndSwirl, 0},
                      PairCase{"GreenBlueMakeCyan", Green, Blue, kMature, kMature, 2.0f, Outcome::Fuse, Cyan},
                      PairCase{"YellowBlueMakeWhite", Yellow, Blue, kMature, kMature, 2.0f, Outcome::Fuse, White},
                      PairCase{"CyanRedMakeWhite", Cyan, Red, kMature, kMature, 2.0f, Outcome::Fuse, White},
                      PairCase{"MagentaGreenMakeWhite", Magenta, Green, kMature, kMature, 2.0f, Outcome::Fuse, White}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

// Stands for storing a double result in a float field. The expected values nest it once per
// update, since rounding only at the end could change the last bit.
float F(double v)
{
    return static_cast<float>(v);
}

TEST(PairRules, AttractionSwirlAndDragRoundAfterEveryUpdate)
{
    // Red at the origin, Green 20 to the right, both at rest; dt 0.1: k 2.5, L 36 (floored), c 1.5, f 0.9.
    const std::vector<Particle> after =
        RunEveryPairPass({Particle{20.0f, 0.0f, 0.0f, 0.0f, kMature, Green}, Particle{0.0f, 0.0f, 0.0f, 0.0f, kMature, Red}},
                          0.1);
    // The root of L = 36 is 6, so the pull is 2.5 * 20 / 6 = 8.33 and the swirl 1.5 * 2.5 * 20 /
    // 36 = 2.08. Drag then takes 0.9 * 0.1 = 9% of each, leaving A at about (7.58, -1.90).
    const double ax = 2.5 * 20.0 / 6.0;
    const double sy = 1.5 * 2.5 * 20.0 / 36.0;
    const float avx = F(F(0.0 + ax) + 0.0), avy = F(F(0.0 + 0.0) - sy);
    const float bvx = F(F(0.0 - ax) - 0.0), bvy = F(F(0.0 - 0.0) + sy);
    EXPECT_EQ(after[1].vx, F(avx - 0.9 * 0.1 * avx));
    EXPECT_EQ(after[1].vy, F(avy - 0.9 * 0.1 * avy));
    EXPECT_EQ(after[0].vx, F(bvx - 0.9 * 0.1 * bvx));
    EXPECT_EQ(after[0].vy, F(bvy - 0.9 * 0.1 * bvy));
}

TEST(PairRules, RepulsionIsTenfoldBelowThirtyTwo)
{
    // Two mature Reds 30 apart, A moving: w = 4 * -25 / sqrt(14) * 0.1, times 10 as L < 32.
    const std::vector<Particle> after =
        RunEveryPairPass({Particle{30.0f, 0.0f, 0.0f, 0.0f, kMature, Red}, Particle{0.0f, 0.0f, 1.5f, -2.0f, kMature, Red}},
                          0.1);
    // Ages of 3 count as 2 each. w is about -26.7, so A's vx goes from 1.5 to about -25.2 and B's
    // from 0 to 26.7. The offset has no y part and repulsion adds no drag, so vy stays exact.
    const double w = 10 * ((2.0 + 2.0) * (-25) / std::sqrt(30.0 - 16) * 0.1);
    EXPECT_EQ(after[1].vx, F(1.5f + 30.0f * w / 30.0));
    EXPECT_EQ(after[1].vy, -2.0f);
    EXPECT_EQ(after[0].vx, F(0.0f - 30.0f * w / 30.0));
    EXPECT_EQ(after[0].vy, 0.0f);
}

TEST(PairRules, NewbornAgainstMatureGetsHalfThePush)
{
    const auto pushOnA = [](double ageA) {
        return RunEveryPairPass({Particle{30.0f, 0.0f, 0.0f, 0.0f, kMature, Red},
                                  Particle{0.0f, 0.0f, 0.0f, 0.0f, ageA, Red}},
                                 0.016)[1]
            .vx;
    };
    const float half = pushOnA(0.0);
    // Without this check, two zero pushes would pass the next line. The age weights are 0 + 2
    // against 2 + 2, and doubling a float is exact, so equality can be demanded.
    EXPECT_LT(half, 0.0f);
    EXPECT_EQ(2 * half, pushOnA(kMature));
}

TEST(PairRules, TwoNewbornsDoNotPush)
{
    const std::vector<Particle> after =
        RunEveryPairPass({Particle{10.0f, 0.0f, 1.0f, 2.0f, 0.0, Red}, Particle{0.0f, 0.0f, 3.0f, 4.0f, 0.0, Red}}, 0.1);
    EXPECT_EQ(after[0].vx, 1.0f);
    EXPECT_EQ(after[1].vx, 3.0f);
}

// At distance zero the direction would be 0 / 0, so a NaN velocity would show here. Both are Red,
// so they do not fuse either.
TEST(PairRules, CoincidentNonBondingParticlesGetNoPush)
{
    const std::vector<Particle> after = RunEveryPairPass(
        {Particle{5.0f, 5.0f, 1.0f, 2.0f, kMature, Red}, Particle{5.0f, 5.0f, 3.0f, 4.0f, kMature, Red}}, 0.1);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].vx, 1.0f);
    EXPECT_EQ(after[0].vy, 2.0f);
    EXPECT_EQ(after[1].vx, 3.0f);
    EXPECT_EQ(after[1].vy, 4.0f);
}

// The culled pass compares squared distances; the comparison must agree with the root's.
TEST(InteractionRange, SquaredTestAgreesWithRootTestAroundTheBoundary)
{
    // Steps through each float around 48 * 48 = 2304. The next float above it, about 2304.00024,
    // has a root near 48.0000025, which rounds up past 48, so both tests reject it.
    for (float d2 = 2290.0f; d2 < 2320.0f; d2 = std::nextafter(d2, 3000.0f))
        ASSERT_EQ(d2 <= kInteractionRangeSquared, std::sqrt(d2) <= 48.0f) << d2;
}

} // namespace
