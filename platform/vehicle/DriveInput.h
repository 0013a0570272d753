#pragma once

namespace vehicle {

/// What a driver does in a frame: gas and brake 0..1, steer -1 (full left) .. 1 (full right).
struct DriveInput {
    float gas = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;

    friend bool operator==(const DriveInput&, const DriveInput&) = default;
};

}  // namespace vehicle
