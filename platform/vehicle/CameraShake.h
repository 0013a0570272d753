#pragma once

#include "engine/Math.h"

namespace vehicle {

/// The chase camera's short shake on a hard landing: a turn of the view (so the camera's place,
/// kept clear of walls, does not move) that dies away within kDuration seconds of game time.
/// Its strength grows with the landing's downward speed from kSoftLanding (nothing) to
/// kHardLanding (kStrongest). The wobble is a fixed sum of sines of the time since landing, so
/// the same landing always shakes the same.
class CameraShake {
public:
    /// Metres per second, downwards, at touch-down.
    static constexpr float kSoftLanding = 4.0f;
    static constexpr float kHardLanding = 14.0f;
    /// Degrees of the strongest turn.
    static constexpr float kStrongest = 2.0f;
    /// Seconds of game time.
    static constexpr double kDuration = 0.3;

    /// A touch-down at `fallSpeed` metres per second; a harder shake running already is kept.
    void land(float fallSpeed);
    /// Advances by `dt` seconds of game time and gives this frame's turn of the view, degrees:
    /// x up/down (pitch), y left/right (yaw).
    engine::Vec2 advance(double dt);
    /// Degrees the shake can still reach; 0 once it has died away.
    float strength() const;
    /// Ends any shake.
    void stop() { age_ = kDuration; }

private:
    float peak_ = 0.0f;
    double age_ = kDuration;
};

}  // namespace vehicle
