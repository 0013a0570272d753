#include "vehicle/CameraShake.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {

/// Wobbles per second of the pitch and the yaw: unrelated, so the view does not trace a line.
constexpr double kPitchRate = 17.0;
constexpr double kYawRate = 11.0;
constexpr double kTwoPi = 6.283185307179586;

}  // namespace

void CameraShake::land(float fallSpeed) {
    const float grade =
        std::clamp((fallSpeed - kSoftLanding) / (kHardLanding - kSoftLanding), 0.0f, 1.0f);
    if (grade <= 0.0f || kStrongest * grade <= strength()) return;
    peak_ = kStrongest * grade;
    age_ = 0.0;
}

engine::Vec2 CameraShake::advance(double dt) {
    age_ = std::min(kDuration, age_ + std::max(0.0, dt));
    const float reach = strength();
    if (reach <= 0.0f) return {0.0f, 0.0f};
    return {reach * static_cast<float>(std::sin(kTwoPi * kPitchRate * age_ + 1.0)),
            reach * static_cast<float>(std::sin(kTwoPi * kYawRate * age_))};
}

float CameraShake::strength() const {
    const double left = 1.0 - age_ / kDuration;
    return left <= 0.0 ? 0.0f : peak_ * static_cast<float>(left * left);
}

}  // namespace vehicle
