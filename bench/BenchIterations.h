// Lets ./bench.sh fix a benchmark's iteration count (REEF_BENCH_ITERATIONS), so that callgrind's
// instruction counts of two runs with different counts give the cost of one iteration, without
// the first iteration's cold caches.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace benchiterations {

inline void fromEnvironment(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("REEF_BENCH_ITERATIONS"))
        if (long count = std::atol(n); count > 0) b->Iterations(count);
}

}   // namespace benchiterations
