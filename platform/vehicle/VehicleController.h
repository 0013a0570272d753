#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "vehicle/DriveInput.h"

class btDynamicsWorld;
class btRaycastVehicle;
class btVehicleRaycaster;

namespace audio {
class AudioClip;
class AudioSource;
}  // namespace audio

namespace physics {
class Rigidbody;
}

namespace vehicle {

class Vehicles;
class Wheel;

/// A car: a ray-cast vehicle over the Rigidbody of its object (the chassis, kept awake) and
/// the Wheel components of its descendants (in hierarchy order; they are gathered when the car
/// first steps in the physics world).
///
/// Frame step 5 (player car only): unless the game's input hook says no, reads the player's
/// gas, brake and steering from the source the controller type selects (keyboard keys
/// "up"/"down"/"left"/"right", or the on-screen controls), and picks the direction: holding
/// the brake (with no gas) below kNearRest engages reverse; gas below kNearRest, or rolling
/// forward faster than it, goes forward again. In reverse the brake pedal drives backwards and
/// gas brakes: the effective inputs are those after that swap.
///
/// Each physics step (frame step 4, before the world steps): the game's ground-contact hook,
/// then steering, and per powered wheel a motor torque from the effective gas and the
/// torque curve (full `motorTorque` at rest, falling to 0 at `topSpeed` in the direction of
/// travel), passed through the game's wheel motor hook; brakes act on every wheel and win over
/// the motor. Frame step 5 also moves the wheel visuals to the simulated wheels.
///
/// A car shown (joining the physics world) is settling until it stands on all its wheels, no
/// longer moving along its own up axis faster than kNearRest: a car set in place comes to rest
/// without a crash sound, however it drops and bounces onto its wheels.
class VehicleController : public engine::Component {
public:
    /// Metres per second under which the car counts as at rest for changing direction.
    static constexpr float kNearRest = 1.0f;
    /// Metres per second of closing speed in a hit: below the first it is not heard, from the
    /// second on it is heard at the settings' crash-sound volume.
    static constexpr float kQuietImpact = 4.0f;
    static constexpr float kLoudestImpact = 12.0f;
    /// Real seconds after a crash sound in which no other one starts.
    static constexpr double kCrashInterval = 0.5;

    VehicleController();
    ~VehicleController() override;

    /// 1 driving forward, -1 in reverse.
    int direction() const { return direction_; }
    /// The effective inputs of this frame: gas and brake 0..1, steering -1 (left) .. 1 (right).
    float gasInput() const { return effective_.gas; }
    float brakeInput() const { return effective_.brake; }
    float steerInput() const { return effective_.steer; }
    /// Metres per second along the car's forward axis (negative when rolling backwards).
    float forwardSpeed() const;

    /// The chassis body (on the same object), or none.
    physics::Rigidbody* body() const;
    std::size_t wheelCount() const { return wheels_.size(); }
    /// For benchmarks that replay a drive on Bullet alone: the Bullet vehicle once the car has
    /// joined the world (its wheels' steering, engine force and brake), else none.
    btRaycastVehicle* bulletVehicle() const { return vehicle_.get(); }
    Wheel* wheel(std::size_t index) const;
    /// The wheel's ray met the ground in the last world step.
    bool wheelOnGround(std::size_t index) const;
    /// Current steering angle of the steered wheels, degrees (positive to the right).
    float steerAngle() const { return steerAngle_; }
    /// The tuning the scene gives (see the scene values below), for drivers that plan ahead.
    float topSpeed() const { return topSpeed_; }
    float maxSteerAngle() const { return maxSteerAngle_; }
    float topSpeedSteerAngle() const { return topSpeedSteerAngle_; }
    float steerSpeed() const { return steerSpeed_; }

    /// No wheel touched the ground in the last physics step. The game's ground-contact hook
    /// keeps it; the controller itself never writes it.
    bool isInAir = false;
    /// Shown and not yet standing on its wheels. Still true in the ground-contact hook of the
    /// step that ends it, so touch-downs while it settles can be told from landings.
    bool settling() const { return settling_; }
    /// Crash sounds of this car, for the game's rules.
    std::vector<std::shared_ptr<audio::AudioClip>> crashClips;

    /// A hit of the body hard enough to hear plays the first crash clip, louder the harder;
    /// none while the car is settling.
    void onCollisionEnter(const engine::Collision& collision) override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;
    void onPhysicsStep() override;
    void reflect(engine::FieldVisitor& visitor) override;
    /// How far the wheels on the ground slide, 0 gripping .. 1 sliding freely: the worst
    /// wheel in the last world step; 0 with no wheel on the ground.
    float wheelSlip() const;

private:
    /// The car's own source of crash hits, made on the first.
    audio::AudioSource* crashSource();
    bool standsOnItsWheels() const;
    Vehicles& vehicles() const;
    /// Builds the ray-cast vehicle on first use and keeps it in the world while the car and
    /// its body count; false when it cannot step.
    bool ensureInWorld();
    void build(physics::Rigidbody& chassis);
    void leaveWorld();
    DriveInput readPlayer();
    void chooseDirection(const DriveInput& raw);
    void steer(float stepSeconds);
    void drive(float stepSeconds);
    float motorTorque() const;
    void placeWheelVisuals();

    // Scene values.
    /// Total torque at the wheels at rest, newton metres, shared by the powered wheels.
    float motorTorque_ = 3600.0f;
    /// Metres per second where the motor torque reaches 0, forward and in reverse.
    float topSpeed_ = 30.0f;
    float reverseTopSpeed_ = 10.0f;
    /// Braking force per wheel at full brake, newtons.
    float brakeForce_ = 3500.0f;
    /// Steering angle at full lock when at rest, and at top speed, degrees.
    float maxSteerAngle_ = 35.0f;
    float topSpeedSteerAngle_ = 12.0f;
    /// How fast the wheels turn towards the wanted angle, degrees per second of game time.
    float steerSpeed_ = 150.0f;

    int direction_ = 1;
    DriveInput raw_;
    DriveInput effective_;
    engine::Ref<audio::AudioSource> crashSource_;
    double lastCrash_ = -kCrashInterval;
    float steerAngle_ = 0.0f;
    std::vector<engine::Ref<Wheel>> wheels_;
    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    btDynamicsWorld* world_ = nullptr;
    bool inWorld_ = false;
    /// A world step has run with the vehicle in it since it last joined.
    bool contactsKnown_ = false;
    bool settling_ = false;
};

}  // namespace vehicle
