#pragma once
// Counts the program's heap allocations, for benchmarks that show a steady
// frame or step allocates nothing. Include it in exactly one file of a
// benchmark program: it replaces the global operator new and delete.
#include <atomic>
#include <cstdlib>
#include <new>

namespace gr::bench {
inline std::atomic<long> allocations{0};
// Allocations so far; take the difference around the measured loop.
inline long allocationCount() { return allocations.load(std::memory_order_relaxed); }
}  // namespace gr::bench

// Out of line, so the compiler does not pair an inlined malloc with free.
__attribute__((noinline)) void* operator new(std::size_t size) {
    gr::bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
