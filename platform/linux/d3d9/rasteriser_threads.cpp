/*
 * Chooses a thread count from the pixel area, the processors and the address space, and publishes
 * it through an environment variable for the lifetime of a scope object.
 */
#include "d3d9/rasteriser_threads.h"

#include "d3d9/driver_limits.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

namespace d3d9gl {

namespace {

constexpr const char* kVariable = "LP_NUM_THREADS";
constexpr long long kPixelsPerThread = 256 * 256;

} // namespace

int RasteriserThreadsFor(long long pixels, int processors, long long addressSpace)
{
    // Rounds up: 800 x 600 is 480000 pixels, or 7.3 shares of 65536, so 8 threads are wanted. The
    // processor count is raised to at least 1 because hardware_concurrency may return 0.
    const long long wanted = (std::max(pixels, 1LL) + kPixelsPerThread - 1) / kPixelsPerThread;
    const int threads = static_cast<int>(std::clamp(wanted, 1LL, static_cast<long long>(std::max(processors, 1))));
    if (addressSpace < 0)
        return threads;
    // A limit of 520 MB leaves 120 MB after the two reserves, room for 3 threads; below 440 MB the
    // result is 0.
    const long long room =
        std::max(addressSpace - kDriverAddressSpace - kWorkerAddressSpace, 0LL) / kAddressSpacePerThread;
    return static_cast<int>(std::min(static_cast<long long>(threads), room));
}

int RasteriserThreadsHere(long long pixels)
{
    return RasteriserThreadsFor(pixels, static_cast<int>(std::thread::hardware_concurrency()), AddressSpaceLimit());
}

RasteriserThreadsScope::RasteriserThreadsScope(int threads)
{
    // m_set stays false here, so the destructor keeps the user's value.
    if (std::getenv(kVariable))
        return;
    m_set = setenv(kVariable, std::to_string(threads).c_str(), 1) == 0;
}

RasteriserThreadsScope::~RasteriserThreadsScope()
{
    if (m_set)
        unsetenv(kVariable);
}

} // namespace d3d9gl
