/*
 * Replaces the global operator new and delete so that plain new bumps one atomic counter, which
 * callers read before their loop and hand back for an average. Memory taken straight from malloc
 * is not counted.
 */
#include "Allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}

// The counting allocator pairs malloc with free on purpose.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // A zero size asks for one byte, because malloc(0) may return null, which here means out of
    // memory.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace bench {

long allocations() { return g_allocations.load(std::memory_order_relaxed); }

void report_allocations(benchmark::State& state, long before, int messages_per_iteration) {
    // 600 allocations over 100 iterations of 2 messages give 3.
    state.counters["allocs_per_msg"] =
        benchmark::Counter(static_cast<double>(allocations() - before) /
                           (static_cast<double>(state.iterations()) * messages_per_iteration));
}

}  // namespace bench
