// Counts the GL draw calls the Direct3D layer issues (for tests and benchmarks).
#pragma once

#include <cstdint>

namespace d3d9gl {

// Draw calls issued by every device of the process so far.
uint64_t GlDrawCallCount();

void CountGlDrawCall();

} // namespace d3d9gl
