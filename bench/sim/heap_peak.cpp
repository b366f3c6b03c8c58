/*
 * Replaces the global operator new and delete with versions built on malloc that keep two shared
 * counters: the bytes in use and the highest value that total has reached. The new forms meet in
 * Allocate, which adds a block's usable size and raises the peak if needed; the delete forms meet
 * in Free, which subtracts the same measure. To measure a stretch of work, call ResetPeakHeapBytes
 * first and read PeakHeapBytes afterwards.
 */
#include "heap_peak.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so the counters are ready before any static constructor allocates.
std::atomic<std::size_t> g_inUse{0};
std::atomic<std::size_t> g_peak{0};

// Returns null on failure and leaves throwing to AllocateOrThrow. The plain forms pass alignment
// 0, which takes the malloc branch.
void* Allocate(std::size_t size, std::size_t alignment)
{
    // malloc may return null for zero bytes, which would look like a failure here.
    if (size == 0)
        size = 1;
    // aligned_alloc is given a multiple of the alignment: 100 bytes at alignment 64 become 163 /
    // 64 * 64 = 128.
    void* const memory = alignment <= alignof(std::max_align_t)
                             ? std::malloc(size)
                             : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (!memory)
        return nullptr;
    // fetch_add returns the total before this block, so the block's size is added once more.
    const std::size_t now = g_inUse.fetch_add(malloc_usable_size(memory), std::memory_order_relaxed) +
                            malloc_usable_size(memory);
    std::size_t peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has recorded one at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return memory;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment)
{
    void* const memory = Allocate(size, alignment);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void Free(void* memory)
{
    if (!memory)
        return;
    // The size must be read before free, while the block is still valid.
    g_inUse.fetch_sub(malloc_usable_size(memory), std::memory_order_relaxed);
    std::free(memory);
}

} // namespace

std::size_t HeapBytesInUse()
{
    return g_inUse.load(std::memory_order_relaxed);
}

std::size_t PeakHeapBytes()
{
    return g_peak.load(std::memory_order_relaxed);
}

void ResetPeakHeapBytes()
{
    g_peak.store(g_inUse.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void* operator new(std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* memory) noexcept { Free(memory); }
void operator delete[](void* memory) noexcept { Free(memory); }
// The size argument is ignored, as Free asks malloc for the block's size.
void operator delete(void* memory, std::size_t) noexcept { Free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { Free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { Free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { Free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { Free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { Free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { Free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { Free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { Free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { Free(memory); }
