#pragma once

#include <string>
#include <vector>

#include "LevelDrive.h"

namespace app {

/// The closing line of an autopilot run, one JSON object:
/// `{"summary": {"runs": N, "outcomes": {"complete": C, …}, "time": T, "worlds": [...]}}` —
/// how many runs ended in each outcome (only those that occurred, in a fixed order), the game
/// time of all runs together, and for each world of `kLevelsPerWorld` levels that had runs,
/// the first and last level that ran and the least, median and greatest game time of its runs
/// (whatever their outcome). `worlds` is left out when only one level ran.
class RunSummary {
public:
    static constexpr int kLevelsPerWorld = 18;

    void add(const LevelOutcome& run) { runs_.push_back(run); }
    std::string line() const;

private:
    std::vector<LevelOutcome> runs_;
};

}  // namespace app
