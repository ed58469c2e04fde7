#pragma once

#include <benchmark/benchmark.h>

/** Reports the time per sample, shown in seconds with an SI prefix ("212n" is 212 ns). */
inline void setPerSampleCounter (benchmark::State& state, double samplesPerIteration,
                                 const char* name = "per_sample_per_channel")
{
    state.counters[name] = benchmark::Counter (samplesPerIteration,
                                               benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
