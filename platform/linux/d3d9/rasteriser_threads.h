// How many threads Mesa's software rasteriser (llvmpipe) starts: it reads LP_NUM_THREADS once, when
// the driver's screen is made (eglInitialize), and otherwise starts one per processor. Waking a
// dozen threads for each frame of a preview costs more than drawing it, so the count follows the
// area the process will draw: about one thread per 256 x 256 pixels, at least one, never more than
// the processors. Under an address-space limit (ulimit -v) it also fits what is left of it once the
// driver is loaded: each thread takes stacks of its own, and the driver does not survive a thread or
// an allocation it cannot have (it crashes); there the count may be 0 (the drawing thread
// rasterises). A count the user put into the environment is always left alone.
#pragma once

namespace d3d9gl {

// Address space the driver takes (mapped libraries, the compiler, the first frames) with no
// rasteriser thread of its own, what the simulation's worker threads take beside it (up to 8, with
// 8 MB stacks, and the pair pass's buffers), and what each rasteriser thread adds, all with room to
// spare; measured with Mesa 22 on Debian 12 and one allocator arena (driver_limits.h).
inline constexpr long long kDriverAddressSpace = 300LL << 20;
inline constexpr long long kWorkerAddressSpace = 100LL << 20;
inline constexpr long long kAddressSpacePerThread = 40LL << 20;

// The threads for drawing `pixels` pixels on `processors` processors within an address-space limit
// of `addressSpace` bytes (negative: no limit).
int RasteriserThreadsFor(long long pixels, int processors, long long addressSpace);

// The threads for drawing `pixels` pixels on this machine, within this process's limit.
int RasteriserThreadsHere(long long pixels);

// While it lives, LP_NUM_THREADS holds `threads` (0: the rasteriser runs on the drawing thread
// itself), unless the environment had a value of its own; afterwards the environment is as it was.
class RasteriserThreadsScope {
public:
    explicit RasteriserThreadsScope(int threads);
    ~RasteriserThreadsScope();
    RasteriserThreadsScope(const RasteriserThreadsScope&) = delete;
    RasteriserThreadsScope& operator=(const RasteriserThreadsScope&) = delete;

private:
    bool m_set = false;
};

} // namespace d3d9gl
