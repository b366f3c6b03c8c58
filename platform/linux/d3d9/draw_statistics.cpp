/*
 * Keeps one process-wide count in a plain variable without locking.
 */
#include "d3d9/draw_statistics.h"

namespace d3d9gl {

namespace {
uint64_t g_drawCalls = 0;
}

uint64_t GlDrawCallCount() { return g_drawCalls; }

void CountGlDrawCall() { ++g_drawCalls; }

} // namespace d3d9gl
