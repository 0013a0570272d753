// The autopilot program as a whole process, started as a player of the command line starts it:
// its speed over a list of levels (game time driven per second of wall time, the process's start,
// every level's load and its exit included) and its memory over a long run in one process (the
// list driven once, then several times over with --repeat: what the later passes add to the
// peak is what a long run grows by).
//
// Targets: levels 1-12 with car 1 at least 1000 x real time, on 2 cores too (run under
// `taskset -c 0,1`: the started program inherits the cores); the peak after several passes
// within 1 MiB of the peak after the first.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"

namespace {

/// The game time of all runs, from the program's summary line (its last); 0 without one.
double summedGameTime(const std::string& printed) {
    const std::size_t last = printed.rfind('\n', printed.size() - 2);
    const auto summary = nlohmann::json::parse(
        printed.substr(last == std::string::npos ? 0 : last + 1), nullptr, false);
    if (!summary.is_object() || !summary.contains("summary")) return 0.0;
    return summary["summary"].value("time", 0.0);
}

ProgramRun autopilot(const std::string& levels, std::vector<std::string> more = {}) {
    std::vector<std::string> words{STUNTCAR_PROGRAM, "autopilot", "--levels", levels};
    words.insert(words.end(), more.begin(), more.end());
    return ProgramRun::of(std::move(words));
}

/// `stuntcar autopilot --levels 1-N` with car 1; `x_real_time` is the game time driven per
/// second of the whole process's wall time.
void BM_AutopilotProgram(benchmark::State& state) {
    const std::string levels = "1-" + std::to_string(state.range(0));
    double game = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        const ProgramRun run = autopilot(levels);
        if (!run.ok()) return state.SkipWithError("a level was not completed");
        state.SetIterationTime(run.wallSeconds);
        game += summedGameTime(run.printed);
        wall += run.wallSeconds;
    }
    state.counters["x_real_time"] = wall > 0.0 ? game / wall : 0.0;
}
BENCHMARK(BM_AutopilotProgram)
    ->ArgName("levels")
    ->Arg(12)
    ->Arg(180)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

/// Every level of 1-N with each of the ten cars, once and then `passes` times over in one
/// process: the peaks of both and what each pass after the first added to the peak.
void BM_AutopilotSoakPeakMemory(benchmark::State& state) {
    const std::string levels = "1-" + std::to_string(state.range(0));
    const int passes = static_cast<int>(state.range(1));
    ProgramRun once;
    ProgramRun many;
    for (auto _ : state) {
        once = autopilot(levels, {"--cars", "1-10"});
        many = autopilot(levels, {"--cars", "1-10", "--repeat", std::to_string(passes)});
        // Some car may well miss some level: the runs only have to come to their end.
        if (once.exitCode < 0 || once.exitCode > 1 || many.exitCode < 0 || many.exitCode > 1)
            return state.SkipWithError("the program did not drive the list to its end");
        state.SetIterationTime(once.wallSeconds + many.wallSeconds);
    }
    state.counters["first_pass_peak_MiB"] = once.peakMegabytes;
    state.counters["last_pass_peak_MiB"] = many.peakMegabytes;
    state.counters["growth_KiB_per_pass"] =
        (many.peakMegabytes - once.peakMegabytes) * 1024.0 / (passes - 1);
}
BENCHMARK(BM_AutopilotSoakPeakMemory)
    ->ArgNames({"levels", "passes"})
    ->Args({180, 3})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
