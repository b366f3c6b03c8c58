// The software rasteriser's thread count follows the size a device draws: few threads for a small
// window, one per processor for the screen, and always what the user put into LP_NUM_THREADS.
#include "d3d9/driver_limits.h"
#include "d3d9/rasteriser_threads.h"

#include "device_test_support.h"
#include "x_test_window.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using d3d9gl::RasteriserThreadsFor;

TEST(RasteriserThreadsFor, GrowsWithTheAreaUpToTheProcessorsAndTheAddressSpace)
{
    constexpr long long kNoLimit = -1;
    constexpr long long kMiB = 1LL << 20;
    struct Case {
        long long pixels;
        int processors;
        long long addressSpace;
        int expected;
    };
    const Case cases[] = {
        {152 * 112, 16, kNoLimit, 1},   // the preview
        {0, 16, kNoLimit, 1},           // nothing known: still one
        {320 * 240, 16, kNoLimit, 2},   // a settings pane
        {640 * 480, 16, kNoLimit, 5},
        {1920 * 1080, 16, kNoLimit, 16}, // the screen: every processor
        {1920 * 1080, 2, kNoLimit, 2},
        {320 * 240, 1, kNoLimit, 1},
        {320 * 240, 0, kNoLimit, 1}, // the processor count unknown
        // ulimit -v 400000: the driver and the simulation's workers leave no room for a thread.
        {1920 * 1080, 16, 400000 * 1024LL, 0},
        {152 * 112, 16, 400000 * 1024LL, 0},
        {1920 * 1080, 16, 300 * kMiB, 0},
        {1920 * 1080, 16, 200 * kMiB, 0},
        {1920 * 1080, 16, 1500 * kMiB, 16},
        {1920 * 1080, 16, 700 * kMiB, 7},
        {152 * 112, 16, 700 * kMiB, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RasteriserThreadsFor(c.pixels, c.processors, c.addressSpace), c.expected)
            << c.pixels << " pixels, " << c.processors << " processors, " << c.addressSpace << " bytes";
}

TEST(DriverLimitProblem, NamesTheLimitThatLeavesTooLittle)
{
    struct Case {
        long long addressSpace, descriptorsFree;
        const char* named; // empty: no problem
    };
    const Case cases[] = {
        {-1, 100, ""},
        {400000 * 1024LL, 100, ""},
        {d3d9gl::kDriverAddressSpace, 1, ""},
        {d3d9gl::kDriverAddressSpace - 1, 100, "ulimit -v"},
        {250000 * 1024LL, 100, "ulimit -v"},
        {-1, 0, "ulimit -n"},
        {-1, -4, "ulimit -n"},
    };
    for (const Case& c : cases) {
        const std::string problem = d3d9gl::DriverLimitProblem(c.addressSpace, c.descriptorsFree);
        if (*c.named)
            EXPECT_NE(problem.find(c.named), std::string::npos) << problem;
        else
            EXPECT_EQ(problem, "") << c.addressSpace << " " << c.descriptorsFree;
    }
}

// The driver's rasteriser threads alive in this process (Mesa names them llvmpipe-N).
int RasteriserThreadsRunning()
{
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* entry = tasks ? readdir(tasks) : nullptr) {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name) && name.rfind("llvmpipe-", 0) == 0)
            ++count;
    }
    if (tasks)
        closedir(tasks);
    return count;
}

// In a process of its own (the driver starts once per process): a windowed device on a window of
// the given size; ends with the number of rasteriser threads, or 99 when LP_NUM_THREADS was left
// other than the user had it.
[[noreturn]] void ExitWithThreadsForWindow(int width, int height, const char* userThreads)
{
    if (userThreads)
        setenv("LP_NUM_THREADS", userThreads, 1);
    d3d9test::XTestWindow window(width, height);
    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p = d3d9test::WindowedParameters(0, 0, window.Handle());
    IDirect3DDevice9* device = nullptr;
    if (!direct3d ||
        direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device) != D3D_OK)
        _exit(98);
    const char* left = std::getenv("LP_NUM_THREADS");
    const bool environmentAsBefore = userThreads ? left && std::string(left) == userThreads : left == nullptr;
    _exit(environmentAsBefore ? RasteriserThreadsRunning() : 99);
}

class RasteriserThreads : public testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (std::getenv("LP_NUM_THREADS"))
            GTEST_SKIP() << "LP_NUM_THREADS is set for the whole test run";
    }
};

TEST_F(RasteriserThreads, FollowTheWindowAndTheUsersSetting)
{
    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    struct Case {
        const char* name;
        int width, height;
        const char* userThreads;
        int expected;
    };
    const Case cases[] = {
        {"preview", 152, 112, nullptr, 1},
        {"screen-sized window", 1024, 768, nullptr, RasteriserThreadsFor(1024 * 768, processors, -1)},
        // The probe's driver, kept loaded, takes the user's count too.
        {"preview, the user's count", 152, 112, "3", 2 * 3},
        {"screen-sized window, the user's count", 1024, 768, "3", 2 * 3},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(ExitWithThreadsForWindow(c.width, c.height, c.userThreads), testing::ExitedWithCode(c.expected), "")
            << c.name;
}

} // namespace
