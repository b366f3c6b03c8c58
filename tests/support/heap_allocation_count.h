// Counts the program's heap allocations: linking test_support_heap_count replaces the global operator
// new and delete (every form), and each allocation adds one, on any thread.
#pragma once

#include <cstddef>
#include <cstdint>

// Whether allocations are counted (and can be refused): not where ThreadSanitizer owns operator new
// itself. Tests that need the count skip themselves without it.
bool HeapAllocationsCounted();

// operator new calls since the program started (0 when not counted).
uint64_t HeapAllocationCount();

// From now on every allocation of at least `bytes` fails as on an exhausted heap (operator new
// throws std::bad_alloc, the nothrow forms return null); 0 ends the refusal.
void RefuseAllocationsFrom(std::size_t bytes);
