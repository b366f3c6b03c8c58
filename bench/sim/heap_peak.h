// The most heap bytes the program held at once: linking heap_peak.cpp replaces the global operator
// new and delete (every form) with ones that keep the bytes in use, on any thread.
#pragma once

#include <cstddef>

// Heap bytes in use now.
std::size_t HeapBytesInUse();

// The most bytes in use at once since the last reset (or the start).
std::size_t PeakHeapBytes();

// Starts a new peak from the bytes in use now.
void ResetPeakHeapBytes();
