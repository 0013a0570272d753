#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace vehicle {

/// One wheel of a car, on a child object of the car's VehicleController: the object is the
/// wheel's visual, which follows the simulated wheel (position, steering and spin) every frame.
/// The scene values describe the simulated wheel; they are read when the car first steps.
///
/// Suspension stiffness and damping are per kilogram of the car's mass (the ray-cast
/// suspension scales them by it): stiffness 30 holds a 1200 kg car on four wheels with about
/// 8 cm of compression.
class Wheel : public engine::Component {
public:
    void reflect(engine::FieldVisitor& visitor) override;

    /// Top of the suspension in the car's own space (metres from the car's origin).
    engine::Vec3 connectionPoint{0, 0, 0};
    /// Metres.
    float radius = 0.4f;
    /// Metres from the connection point down to the wheel's centre, unloaded.
    float suspensionRestLength = 0.3f;
    /// How far the suspension may move either way from its rest length, metres.
    float suspensionTravel = 0.25f;
    float suspensionStiffness = 30.0f;
    /// Damping while the suspension extends / is compressed.
    float suspensionDamping = 4.4f;
    float suspensionCompression = 2.3f;
    /// Grip: the largest friction force is this times the wheel's suspension force.
    float friction = 1.6f;
    /// Fraction 0..1 of the sideways grip's rolling torque that reaches the body: lower keeps
    /// the car from rolling over in hard turns.
    float rollInfluence = 0.1f;
    /// Driven by the engine.
    bool powered = true;
    /// Turned by the steering.
    bool steered = false;
};

}  // namespace vehicle
