// The store's costs on the main thread: one committed int write (median, p99 and worst over
// 10,000 writes, with the background checkpoints running meanwhile) and one read.
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

/// A fresh data directory on the temporary file system (a real disk here: fsync costs).
class BenchDir {
public:
    // mkdtemp replaces the X's inside pattern itself, so pattern holds the real name afterwards.
    // If it fails, path_ stays empty.
    BenchDir() {
        std::string pattern = (fs::temp_directory_path() / "store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    // An empty path_ means no directory was made, so there is nothing to remove. The error_code
    // overload reports a failed removal through its argument instead of throwing out of the
    // destructor.
    ~BenchDir() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    // A copy would own the same directory, and the first one destroyed would delete it under the
    // other.
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

/// A handful of keys written over and over, like the game's progress and settings.
std::array<std::string, 16> keys() {
    std::array<std::string, 16> out;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = "key" + std::to_string(i);
    return out;
}

// Takes the sample at the truncated rank: of 10,000 samples, 0.5 gives index 4999 and 0.99 gives
// 9899. The samples must be in ascending order and not empty, since size() - 1 wraps round at
// zero.
double percentile(const std::vector<double>& sorted, double fraction) {
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

void BM_WriteOneIntCommitted(benchmark::State& state) {
    constexpr int kWrites = 10000;
    // Declared before the engine and the store, so it is destroyed after both and the directory
    // outlives them.
    const BenchDir dir;
    engine::Engine engine(engine::EngineSettings{});
    store::KeyValueStore values(engine);
    values.open(dir.path());
    if (values.file().empty()) return state.SkipWithError("the store did not open its file");
    const auto names = keys();
    std::vector<double> micros;
    // Reserved up front so that the vector does not grow between the timed writes.
    micros.reserve(kWrites);
    for (auto _ : state) {
        for (int i = 0; i < kWrites; ++i) {
            const std::string& key = names[static_cast<std::size_t>(i) % names.size()];
            const auto start = std::chrono::steady_clock::now();
            // Key 0 gets 0, then 16, then 32, so within a pass no write repeats the value its key
            // already holds.
            values.setInt(key, i);
            const auto end = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = percentile(micros, 0.5);
    state.counters["p99_us"] = percentile(micros, 0.99);
    state.counters["worst_us"] = micros.back();
    state.SetItemsProcessed(static_cast<std::int64_t>(micros.size()));
}
// One iteration already holds all 10,000 writes. Each repetition calls the function again, with a
// new directory and its own median, p99 and worst.
BENCHMARK(BM_WriteOneIntCommitted)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

void BM_ReadOneInt(benchmark::State& state) {
    const BenchDir dir;
    engine::Engine engine(engine::EngineSettings{});
    store::KeyValueStore values(engine);
    values.open(dir.path());
    const auto names = keys();
    // Writes all sixteen keys before the timing, so the reads below ask for keys that have been
    // set.
    for (std::size_t i = 0; i < names.size(); ++i) values.setInt(names[i], static_cast<int>(i));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(values.getInt(names[i++ % names.size()]));
    }
}
BENCHMARK(BM_ReadOneInt);

void BM_ReadOneString(benchmark::State& state) {
    const BenchDir dir;
    engine::Engine engine(engine::EngineSettings{});
    store::KeyValueStore values(engine);
    values.open(dir.path());
    values.setString("RateUs", "false");
    for (auto _ : state) benchmark::DoNotOptimize(values.getString("RateUs"));
}
BENCHMARK(BM_ReadOneString);

}  // namespace
