// Times an operation against its reference by turns within one benchmark,
// so that both meet the same load of a shared machine and one run prints
// their ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace bench {

// Counter names for side_by_side, and the unit of their times in seconds.
struct SideBySideCounters {
    std::string measured;   // one measured call's time
    std::string reference;  // one reference call's time
    double unit_s;
};

// Each iteration makes `batch` calls of measured, then `batch` of
// reference. The benchmark's time (register it with UseManualTime) is the
// measured batch's; the counters hold one call's time of each and "ratio",
// the measured time over the reference time.
template <typename Measured, typename Reference>
void side_by_side(benchmark::State& state, int batch, Measured measured, Reference reference,
                  const SideBySideCounters& names) {
    using Clock = std::chrono::steady_clock;
    double measured_s = 0, reference_s = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < batch; ++i) measured();
        const Clock::time_point middle = Clock::now();
        for (int i = 0; i < batch; ++i) reference();
        const Clock::time_point end = Clock::now();
        const double m = std::chrono::duration<double>(middle - start).count();
        measured_s += m;
        reference_s += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(m);
    }
    const double calls = static_cast<double>(state.iterations()) * batch;
    state.counters[names.measured] = benchmark::Counter(measured_s / calls / names.unit_s);
    state.counters[names.reference] = benchmark::Counter(reference_s / calls / names.unit_s);
    state.counters["ratio"] = benchmark::Counter(reference_s > 0 ? measured_s / reference_s : 0);
}

}  // namespace bench
