#include "sim/population_top_up.h"

#include "sanitizer_build.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include <cstdlib>
#include <new>

namespace {

struct QuotaCase {
    int32_t count;
    int32_t red;
    int32_t green;
    int32_t blue;
};

void PrintTo(const QuotaCase& c, std::ostream* out)
{
    *out << "N " << c.count;
}

class QuotaTable : public ::testing::TestWithParam<QuotaCase> {};

TEST_P(QuotaTable, SplitsTheCountIntoColourQuotas)
{
    const QuotaCase& c = GetParam();
    const ColourQuotas quotas = QuotasForCount(c.count);
    EXPECT_EQ(quotas.red, c.red);
    EXPECT_EQ(quotas.green, c.green);
    EXPECT_EQ(quotas.blue, c.blue);
}

INSTANTIATE_TEST_SUITE_P(Counts, QuotaTable,
                         ::testing::Values(QuotaCase{100, 33, 33, 34}, QuotaCase{32, 10, 10, 12},
                                           QuotaCase{7, 2, 2, 3}, QuotaCase{8, 2, 2, 4}, QuotaCase{1, 0, 0, 1},
                                           QuotaCase{0, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<QuotaCase>& info) {
                             return "Count" + std::to_string(info.param.count);
                         });

const WorldExtent kExtent{1000.0f, 750.0f, 1.024};

Particle Single(int32_t kind, float x = 1.0f)
{
    return Particle{x, 2.0f, 0.0f, 0.0f, 5.0, kind};
}

std::vector<int32_t> KindsOf(const std::vector<Particle>& particles)
{
    std::vector<int32_t> kinds;
    for (const Particle& particle : particles)
        kinds.push_back(particle.kind);
    return kinds;
}

TEST(TopUpParticles, FirstFrameMakesRedThenGreenThenBlueFromFourDrawsEach)
{
    std::srand(4711);
    std::vector<Particle> particles;
    TopUpParticles(particles, 100, kExtent);
    const int afterTopUp = std::rand();

    ASSERT_EQ(particles.size(), 100u);
    std::srand(4711);
    for (std::size_t i = 0; i < particles.size(); ++i) {
        const int r1 = std::rand() % 1000;
        const int r2 = std::rand() % 1000;
        const int r3 = std::rand() % 1000;
        const int r4 = std::rand() % 1000;
        const Particle& p = particles[i];
        EXPECT_EQ(p.x, static_cast<float>(r1 * 0.001 * 1000.0)) << i;
        EXPECT_EQ(p.y, static_cast<float>(r2 * 0.001 * 750.0)) << i;
        EXPECT_EQ(p.vx, static_cast<float>((r3 * 0.001 - 0.5) * 50)) << i;
        EXPECT_EQ(p.vy, static_cast<float>((r4 * 0.001 - 0.5) * 50)) << i;
        EXPECT_EQ(p.age, 0.0) << i;
        EXPECT_EQ(p.kind, i < 33 ? Red : i < 66 ? Green : Blue) << i;
    }
    EXPECT_EQ(std::rand(), afterTopUp) << "exactly 400 draws";
}

TEST(TopUpParticles, PositionsStayInsideTheExtentAndVelocitiesInRange)
{
    std::srand(99);
    std::vector<Particle> particles;
    TopUpParticles(particles, 3000, kExtent);
    for (const Particle& p : particles) {
        ASSERT_GE(p.x, 0.0f);
        ASSERT_LE(p.x, 999.0f);
        ASSERT_GE(p.y, 0.0f);
        ASSERT_LE(p.y, 749.25f);
        ASSERT_GE(p.vx, -25.0f);
        ASSERT_LE(p.vx, 24.95f);
    }
}

TEST(TopUpParticles, LoweringTheCountKeepsQuotaPlusOneBitsNearestTheEnd)
{
    std::srand(1);
    std::vector<Particle> particles;
    TopUpParticles(particles, 100, kExtent);
    const std::vector<Particle> before = particles;

    TopUpParticles(particles, 10, kExtent); // quotas 3, 3, 4

    ASSERT_EQ(particles.size(), 13u);
    std::vector<std::size_t> kept{29, 30, 31, 32, 62, 63, 64, 65, 95, 96, 97, 98, 99};
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(particles[i].x, before[kept[i]].x) << i;
        EXPECT_EQ(particles[i].kind, before[kept[i]].kind) << i;
    }
}

struct TrimCase {
    const char* name;
    int32_t count;
    std::vector<int32_t> kinds;
    std::vector<int32_t> expected;
};

void PrintTo(const TrimCase& c, std::ostream* out)
{
    *out << c.name;
}

class TrimTable : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimTable, TrimsBitsAndTopsUp)
{
    const TrimCase& c = GetParam();
    std::vector<Particle> particles;
    for (int32_t kind : c.kinds)
        particles.push_back(Single(kind));
    std::srand(5);
    TopUpParticles(particles, c.count, kExtent);
    EXPECT_EQ(KindsOf(particles), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrimTable,
    ::testing::Values(
        // Walking from the end: both Reds count, so the Yellow's red bit is over quota 1; green is not.
        TrimCase{"YellowLosesRed", 3, {Yellow, Red, Red}, {Green, Red, Red, Blue}},
        // Every bit of the White is over quota 0 once one bit of each colour has been counted.
        TrimCase{"WhiteRemoved", 0, {White, Red, Green, Blue}, {Red, Green, Blue}},
        // The Cyan loses its blue bit to the last Blue and keeps green; the first Green is then over.
        TrimCase{"ZeroKeepsOneBitOfEach", 0, {Red, Red, Green, Cyan, Blue, Blue}, {Red, Green, Blue}},
        TrimCase{"KindZeroDoesNotSurvive", 3, {0, Red, Green, Blue}, {Red, Green, Blue}},
        TrimCase{"OneMakesOneBlue", 1, {}, {Blue}},
        TrimCase{"NegativeAppendsNothing", -5, {}, {}},
        TrimCase{"NegativeTrimsEverything", -5, {Red, Green, Blue, White}, {}}),
    [](const ::testing::TestParamInfo<TrimCase>& info) { return std::string(info.param.name); });

// Limits this process to 4 GiB of memory: a job object's limit on Windows, the address space on Linux.
void LimitMemoryToFourGigabytes()
{
    constexpr unsigned long long kLimit = 1ull << 32;
#ifdef _WIN32
    const HANDLE job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{};
    limit.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    limit.ProcessMemoryLimit = kLimit;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limit, sizeof limit);
    AssignProcessToJobObject(job, GetCurrentProcess());
#else
    const rlimit limit{kLimit, kLimit};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

// A hand-edited count far beyond memory must fail cleanly with std::bad_alloc before anything is
// appended or drawn. Memory is limited in a child process, so the failure is certain on any machine.
// Exits 42 when the failure came as std::bad_alloc with nothing changed.
[[noreturn]] void TopUpHugeCountWithLimitedMemory()
{
    LimitMemoryToFourGigabytes();
    std::vector<Particle> particles{Single(Red), Single(Green), Single(Blue)};
    std::srand(3);
    const int firstDraw = std::rand();
    std::srand(3);
    try {
        TopUpParticles(particles, 2000000000, kExtent);
    } catch (const std::bad_alloc&) {
        const bool untouched = particles.size() == 3 && std::rand() == firstDraw;
        std::exit(untouched ? 42 : 1);
    }
    std::exit(2);
}

// AddressSanitizer reserves terabytes of address space for its shadow memory, so no process of an ASan
// build lives under a 4 GiB limit, and its allocator refuses a huge request without bad_alloc.

TEST(TopUpParticlesDeathTest, HugeCountFailsWithBadAllocBeforeAnyWork)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "not applicable under AddressSanitizer: it cannot run with a limited address space";
    EXPECT_EXIT(TopUpHugeCountWithLimitedMemory(), ::testing::ExitedWithCode(42), "");
}

} // namespace
