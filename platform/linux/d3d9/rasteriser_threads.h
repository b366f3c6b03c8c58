// How many threads Mesa's software rasteriser (llvmpipe) starts: it reads LP_NUM_THREADS once, when
// the driver's screen is made (eglInitialize), and otherwise starts one per processor. Waking a
// dozen threads for each frame of a preview costs more than drawing it, so the count follows the
// area the process will draw: about one thread per 256 x 256 pixels, at least one, never more than
// the processors. A count the user put into the environment is always left alone.
#pragma once

namespace d3d9gl {

// The threads for drawing `pixels` pixels on `processors` processors.
int RasteriserThreadsFor(long long pixels, int processors);

// The threads for drawing `pixels` pixels on this machine.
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
