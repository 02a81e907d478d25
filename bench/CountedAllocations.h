// Counts every heap allocation of a benchmark program, so a frame can show that it makes none.
// Include it in exactly one source file of each benchmark program: it replaces the global
// allocation functions.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace tarvelle::bench {

inline std::atomic<std::size_t> g_allocations{0};
// While set, the next allocation stops the program: run it under a debugger to see where a
// frame allocates.
inline std::atomic<bool> g_trapAllocations{false};

[[nodiscard]] inline std::size_t AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

inline void TrapAllocations(bool trap) {
    g_trapAllocations.store(trap, std::memory_order_relaxed);
}

// Out of line, so the compiler pairs allocation and release through these only.
[[gnu::noinline]] inline void* CountedAllocate(std::size_t size, std::size_t alignment = 0) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_trapAllocations.load(std::memory_order_relaxed)) {
        __builtin_trap();
    }
    void* p = nullptr;
    if (alignment == 0) {
        p = std::malloc(size == 0 ? 1 : size);
    } else {
        const std::size_t rounded = (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment;
        p = std::aligned_alloc(alignment, rounded);
    }
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

[[gnu::noinline]] inline void Release(void* p) noexcept {
    std::free(p);
}

} // namespace tarvelle::bench

void* operator new(std::size_t size) {
    return tarvelle::bench::CountedAllocate(size);
}
void* operator new[](std::size_t size) {
    return tarvelle::bench::CountedAllocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return tarvelle::bench::CountedAllocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return tarvelle::bench::CountedAllocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return tarvelle::bench::CountedAllocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* p) noexcept {
    tarvelle::bench::Release(p);
}
void operator delete[](void* p) noexcept {
    tarvelle::bench::Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    tarvelle::bench::Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    tarvelle::bench::Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    tarvelle::bench::Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    tarvelle::bench::Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    tarvelle::bench::Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    tarvelle::bench::Release(p);
}
