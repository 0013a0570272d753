#pragma once

#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

/// Reports drawn frames' times (seconds) as the median and the 99th percentile in milliseconds
/// and the median's frames per second: a frame rate is judged by its slow frames too.
inline void reportFrames(benchmark::State& state, std::vector<double>& frames) {
    if (frames.empty()) return;
    std::sort(frames.begin(), frames.end());
    const double median = frames[frames.size() / 2];
    state.counters["median_ms"] = median * 1e3;
    state.counters["p99_ms"] = frames[frames.size() * 99 / 100] * 1e3;
    state.counters["fps"] = 1.0 / median;
}
