/*
 * Adds up pixel counts in one running total shared by the whole process.
 */
#include "d3d9/present_statistics.h"

namespace d3d9gl {

namespace {
uint64_t g_presentedPixels = 0;
}

uint64_t PresentedPixelCount() { return g_presentedPixels; }

void CountPresentedPixels(uint64_t pixels) { g_presentedPixels += pixels; }

} // namespace d3d9gl
