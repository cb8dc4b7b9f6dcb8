// Counts the heap allocations of a benchmark binary, for the counter
// "allocs_per_msg": the message paths are meant to allocate nothing.
#pragma once

#include <benchmark/benchmark.h>

namespace bench {

// Heap allocations made so far by the whole binary.
long allocations();
// Sets allocs_per_msg from the allocations since `before`, per message, for
// messages_per_iteration messages an iteration.
void report_allocations(benchmark::State& state, long before, int messages_per_iteration = 1);

}  // namespace bench
