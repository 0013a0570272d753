#pragma once

#include <filesystem>
#include <string>

namespace app {

/// How one level went with the autopilot at the wheel.
struct LevelOutcome {
    int level = 0;
    int car = 0;
    /// "complete", "failed", "timed out", "no route" (the level carries no waypoints) or
    /// "no level" (the level scene holds no such level or car and went back to the menu).
    std::string outcome;
    /// Seconds of game time from the level scene's start to the outcome.
    double seconds = 0.0;
};

/// Drives level `level` with car `car` headlessly, from the level scene's start until the
/// level is complete or failed, or `timeLimit` seconds of game time have passed. Runs on a
/// fresh engine and a temporary store, so nothing of the player's is touched.
LevelOutcome driveLevel(const std::filesystem::path& contentDir, int level, int car,
                        double timeLimit);

}  // namespace app
