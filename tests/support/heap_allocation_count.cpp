// The global operator new and delete of the program that links this, over malloc and free, counting
// each allocation. Every replaceable form is defined, so no allocation escapes the count and every
// block goes back to the allocator that made it (a sanitizer's own operator new never meets our delete).
#include "heap_allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

#ifdef _WIN32
#include <malloc.h>
#endif

#if defined(__SANITIZE_THREAD__)
#define SPARKDRIFT_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SPARKDRIFT_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef SPARKDRIFT_COUNTS_ALLOCATIONS
// Reached also when __has_feature exists but reports no thread sanitizer, a case an #else of the
// chain above would miss.
#define SPARKDRIFT_COUNTS_ALLOCATIONS 1
#endif

#if SPARKDRIFT_COUNTS_ALLOCATIONS

namespace {

// Constant initialisation sets both atomics before any dynamic initialiser runs, so allocations
// made by global constructors are counted too. Relaxed order is enough, as neither value guards
// other memory.
std::atomic<uint64_t> g_allocations{0};
std::atomic<std::size_t> g_refusedFrom{0};

// With a limit of 1000, a request for 999 bytes passes and one for 1000 is refused; a limit of 0
// refuses nothing.
bool Refused(std::size_t size)
{
    const std::size_t from = g_refusedFrom.load(std::memory_order_relaxed);
    return from != 0 && size >= from;
}

void* Allocate(std::size_t size) noexcept
{
    // Counted before the refusal check, so a refused request adds one as well.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (Refused(size))
        return nullptr;
    // malloc(0) may return null, which OrThrow would take for an exhausted heap, so an empty
    // request asks for one byte.
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (Refused(size))
        return nullptr;
    const std::size_t align = static_cast<std::size_t>(alignment);
#ifdef _WIN32
    return _aligned_malloc(size == 0 ? 1 : size, align);
#else
    // For 100 bytes aligned to 64 this gives (100 + 63) / 64 * 64 = 128. An empty request rounds
    // to 0 and then takes one whole alignment unit, 64 bytes here.
    const std::size_t rounded = (size + align - 1) / align * align; // aligned_alloc wants a multiple
    return std::aligned_alloc(align, rounded == 0 ? align : rounded);
#endif
}

// The C runtime of Windows frees aligned blocks with a function of their own.
void FreeAligned(void* block) noexcept
{
#ifdef _WIN32
    _aligned_free(block);
#else
    std::free(block);
#endif
}

// Separates the throwing forms from the nothrow ones: both share the allocators above, which
// report failure as null.
void* OrThrow(void* block)
{
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace

bool HeapAllocationsCounted() { return true; }

uint64_t HeapAllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

void RefuseAllocationsFrom(std::size_t bytes) { g_refusedFrom.store(bytes, std::memory_order_relaxed); }

void* operator new(std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new[](std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return OrThrow(AllocateAligned(size, alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return OrThrow(AllocateAligned(size, alignment)); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateAligned(size, alignment);
}

// Plain blocks came from malloc, and free accepts null as delete must. The sized forms ignore the
// size, since free finds it itself.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
// Called when a constructor throws inside a nothrow new expression, to give the block back.
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
// Aligned blocks must go through FreeAligned, because on Windows free cannot take what
// _aligned_malloc returned.
void operator delete(void* block, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete[](void* block, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { FreeAligned(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { FreeAligned(block); }

#else // ThreadSanitizer's own operator new stays.

bool HeapAllocationsCounted() { return false; }
uint64_t HeapAllocationCount() { return 0; }
void RefuseAllocationsFrom(std::size_t) {}

#endif
