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
/// first meets something solid. How far it is pulled in follows that at once when it grows,
/// and shrinks back by 1 - e^(-kEaseOutRate dt) of the gap when the way clears, so a post
/// flicking past does not make the view jump in and out. With nothing in the way the camera
/// is at its wanted place. Last, a place inside the car's box
/// (its solid colliders' bounds, widened by `radius`) is raised to the top of that box.
class CameraClearance {
public:
    /// Per second of game time.
    static constexpr double kEaseOutRate = 2.0;

    explicit CameraClearance(float radius) : radius_(radius) {}

    /// Metres of free space kept around the camera.
    float radius() const { return radius_; }
    /// Metres from the pivot to the last place given (before any raise out of the car).
    float distance() const { return distance_; }
    /// Forgets the easing: the next place is the clear one at once.
    void reset() { pulledIn_ = 0.0f; }

    /// Where the camera goes this frame, `dt` seconds of game time after the last.
    engine::Vec3 place(physics::PhysicsWorld& world, const VehicleController& car,
                       const engine::Vec3& pivot, const engine::Vec3& wanted, double dt);

private:
    float clearDistance(physics::PhysicsWorld& world, const VehicleController& car,
                        const engine::Vec3& pivot, const engine::Vec3& wanted) const;
    engine::Vec3 outsideCar(const VehicleController& car, const engine::Vec3& eye) const;

    float radius_;
    /// Metres short of the wanted place, along the line from the pivot.
    float pulledIn_ = 0.0f;
    float distance_ = 0.0f;
};

}  // namespace vehicle
