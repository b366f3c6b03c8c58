// Counts the pixels presents send to windows (for benchmarks): a swap sends the whole window, a
// present through shared memory only the parts that changed.
#pragma once

#include <cstdint>

namespace d3d9gl {

// Pixels sent by every device of the process so far.
uint64_t PresentedPixelCount();

void CountPresentedPixels(uint64_t pixels);

} // namespace d3d9gl
