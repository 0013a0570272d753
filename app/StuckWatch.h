#pragma once

#include <optional>

#include "engine/Math.h"

namespace app {

/// Tells when a car has come to rest for good while its level runs, with neither the finish
/// nor a fail in sight: for `kSeconds` of game time in a row while the level runs, the car has
/// stayed within `kReach` of the spot where that span began, a mean speed under 0.5 m/s.
///
/// It measures how far the car got rather than how fast it goes, so a car that rocks or
/// jitters in place (wheels off the ground at the foot of a loop) counts as at rest, and one
/// that crawls on at 0.5 m/s or more does not. Frames in which the level does not run (the
/// intro, a fall or a hit being dealt with, the level over) start the span afresh, and so does
/// the car leaving the spot.
class StuckWatch {
public:
    /// Seconds of game time at rest that make a car stuck.
    static constexpr double kSeconds = 5.0;
    /// Metres from the spot within which the car counts as at rest.
    static constexpr float kReach = 2.5f;

    /// One frame: where the car is at `gameTime` and whether the level runs. True once the
    /// car is stuck, and from then on.
    bool observe(double gameTime, const engine::Vec3& position, bool levelRunning);
    bool stuck() const { return stuck_; }

private:
    /// Game time at which the car came to the spot; none while the level does not run.
    std::optional<double> since_;
    engine::Vec3 spot_{0, 0, 0};
    bool stuck_ = false;
};

}  // namespace app
