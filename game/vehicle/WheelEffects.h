#pragma once

#include <array>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace render {
class ParticleSystem;
}
namespace vehicle {
class VehicleController;
}
namespace physics {
class Rigidbody;
}

namespace game {

/// Dust at the wheels of the car being driven while they slide and when it lands, and sparks
/// when it hits something hard. It sits in the level scene and follows GameController's
/// `currentCar`, sending particles through the two systems the scene gives it (which should not
/// play on their own). Seen each frame from the car's motion: a wheel on the ground slides when
/// the ground passes under it sideways (or, braking hard, along it); a landing ends a flight of
/// kAirSeconds or more; a hit is a sudden change of the car's speed across the ground.
class WheelEffects : public engine::Component {
public:
    /// Metres per second of sliding at a wheel from which it raises dust, and dust particles
    /// per second for each metre per second beyond that.
    static constexpr float kSlideSpeed = 2.5f;
    static constexpr float kDustPerSlide = 8.0f;
    /// Seconds of game time with no wheel on the ground that make a landing, and the speed
    /// downward (metres per second) from which it raises dust.
    static constexpr float kAirSeconds = 0.3f;
    static constexpr float kLandingSpeed = 3.0f;
    /// Metres per second of speed across the ground lost or gained within one frame.
    static constexpr float kHardHit = 6.0f;

    engine::Ref<render::ParticleSystem> dust;
    engine::Ref<render::ParticleSystem> sparks;

    void onUpdate() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    static constexpr int kMostWheels = 8;

    vehicle::VehicleController* follow();
    void slide(vehicle::VehicleController& car, const physics::Rigidbody& body, float seconds);
    void land(vehicle::VehicleController& car, float seconds);
    void hit(const physics::Rigidbody& body, vehicle::VehicleController& car,
             engine::Vec3 velocity);
    engine::Vec3 contactPoint(vehicle::VehicleController& car, std::size_t wheel) const;

    engine::Ref<vehicle::VehicleController> followed_;
    /// The car's velocity and place at the last frame, to tell a hit from a put-back.
    engine::Vec3 lastVelocity_{0, 0, 0};
    engine::Vec3 lastPosition_{0, 0, 0};
    float airSeconds_ = 0.0f;
    /// Fractions of a dust particle each wheel owes, carried between frames.
    std::array<float, kMostWheels> owed_{};
};

}  // namespace game
