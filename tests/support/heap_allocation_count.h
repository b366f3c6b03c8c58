// Counts the program's heap allocations: linking test_support_heap_count replaces the global operator
// new and delete (every form), and each allocation adds one, on any thread.
#pragma once

#include <cstdint>

// operator new calls since the program started.
uint64_t HeapAllocationCount();
