#pragma once

#include "engine/Math.h"

namespace physics {
class PhysicsWorld;
}

namespace vehicle {

class VehicleController;

/// Keeps a chase camera out of walls and out of its own car. Each frame the camera's wanted
/// place is seen from a pivot on the car: a ball of `radius` is swept from the pivot towards
/// it (through trigger volumes and the car's own body) and the camera stops where the ball
/// first meets something solid (kSkin short of it). How far it is pulled in follows that at
/// once when it grows, and shrinks back by 1 - e^(-kEaseOutRate dt) of the gap when the way
/// clears, so a post flicking past does not make the view jump in and out. With nothing in
/// the way the camera is at its wanted place. A camera pulled in also rises along its up by
/// kRiseShare of the pulled-in distance (as far as the way up is clear), so it looks down on
/// the car rather than into its back: in a loop it moves towards the loop's middle. Last, a
/// place inside the car's box (its solid colliders' bounds, widened by `radius`) is raised to
/// the top of that box.
class CameraClearance {
public:
    /// Per second of game time.
    static constexpr double kEaseOutRate = 2.0;
    /// Metres risen per metre pulled in.
    static constexpr float kRiseShare = 0.6f;
    /// Metres the ball stops short of what it meets.
    static constexpr float kSkin = 0.05f;

    explicit CameraClearance(float radius) : radius_(radius) {}

    /// Metres of free space kept around the camera.
    float radius() const { return radius_; }
    /// Metres from the pivot to the last place given (before any raise out of the car).
    float distance() const { return distance_; }
    /// Forgets the easing: the next place is the clear one at once.
    void reset() { pulledIn_ = 0.0f; }

    /// Where the camera goes this frame, `dt` seconds of game time after the last.
    /// `up` is the camera's up (a unit vector).
    engine::Vec3 place(physics::PhysicsWorld& world, const VehicleController& car,
                       const engine::Vec3& pivot, const engine::Vec3& wanted,
                       const engine::Vec3& up, double dt);

private:
    /// How far a ball gets from `from` towards `to`, metres.
    float clearDistance(physics::PhysicsWorld& world, const VehicleController& car,
                        const engine::Vec3& from, const engine::Vec3& to) const;
    engine::Vec3 outsideCar(const VehicleController& car, const engine::Vec3& eye) const;

    float radius_;
    /// Metres short of the wanted place, along the line from the pivot.
    float pulledIn_ = 0.0f;
    float distance_ = 0.0f;
};

}  // namespace vehicle
