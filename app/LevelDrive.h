#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Autopilot.h"
#include "engine/AssetShelf.h"
#include "engine/Math.h"

namespace app {

/// How one level is driven.
struct DriveOptions {
    /// Seconds of game time from the level scene's start before giving up.
    double timeLimit = 300.0;
    Autopilot::Pedals pedals = Autopilot::Pedals::Planned;
    /// The level scene to drive in; empty: the game's own (MenuLoading::IngameScene).
    std::string scene;
    /// Shared by the engines of the levels driven in one process; none: each reads its own.
    std::shared_ptr<engine::AssetShelf> assets;
};

/// How one level went with the autopilot at the wheel.
struct LevelOutcome {
    int level = 0;
    int car = 0;
    /// "complete", "failed", "stuck" (at rest for good with neither: see StuckWatch),
    /// "timed out", "no route" (the level carries no waypoints) or "no level" (the level scene
    /// holds no such level or car and went back to the menu).
    std::string outcome;
    /// Seconds of game time from the level scene's start to the outcome.
    double seconds = 0.0;
    /// Where the car stood when it was found stuck.
    std::optional<engine::Vec3> position;
};

/// Drives level `level` with car `car` headlessly, from the level scene's start until the
/// level is complete or failed, the car is stuck, or the time limit has passed. Runs on a fresh
/// engine whose store stays in memory, so nothing of the player's is touched and nothing is
/// written to disk.
LevelOutcome driveLevel(const std::filesystem::path& contentDir, int level, int car,
                        const DriveOptions& options);

}  // namespace app
