// Counts the program's heap allocations: the program replaces the global operator new (every form),
// and each call adds one, on any thread.
#pragma once

#include <cstdint>

// operator new calls since the program started.
uint64_t HeapAllocationCount();
