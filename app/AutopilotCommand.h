#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "LevelDrive.h"

namespace app {

/// What `stuntcar autopilot` drives.
struct AutopilotPlan {
    std::filesystem::path contentDir;
    std::vector<int> levels;
    /// The cars to drive every level with; empty: the cars unlocked by the time each level is
    /// reached (unlockedCars).
    std::vector<int> cars;
    DriveOptions drive;
    /// Runs driven side by side, each in a process of its own (WorkerProcesses); 1: one after
    /// the other in this process. The lines and the exit code are the same either way.
    int jobs = 1;
    /// Passes over all of it, one after the other: a soak run, to watch a long-lived process.
    int repeat = 1;
};

/// Drives every level of the plan with each of its cars, level by level and car by car (the
/// whole of it `repeat` times), and
/// prints one JSON line per run and the summary line (RunSummary) to `out`. Exit 0 when every
/// run was fine, else 1. A run is fine when it completed; with full gas, when it ended in
/// anything but "stuck", "no route" or "no level" (a car that is still moving at the time
/// limit, or that fell, is what holding the gas may well do). A run whose process died gets no
/// line; it is reported on `err` and fails the command.
int runAutopilot(const AutopilotPlan& plan, std::ostream& out, std::ostream& err);

/// The line of one run: `{"level": L, "car": K, "outcome": "...", "time": T}`, with
/// `"position": [x, y, z]` when the car was stuck.
std::string outcomeLine(const LevelOutcome& run);

}  // namespace app
