/*
 * Simulates a car as a Bullet raycast vehicle driven by gas, brake and steer. Each frame onUpdate
 * poses the wheel objects from the last simulated state and, for the player's car, stores fresh
 * input in effective_. Each physics step onPhysicsStep puts the vehicle in the world if needed,
 * then passes the stored input on as steering angle, engine force and brake, so several steps may
 * share one input. Joining the world starts a settling phase with contacts unknown, in which crash
 * sounds stay silent until the car rests on its wheels.
 */
#include "vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "engine/Collision.h"
#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "input/Input.h"
#include "physics/BulletAccess.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "vehicle/OnScreenControls.h"
#include "vehicle/Vehicles.h"
#include "vehicle/Wheel.h"

namespace vehicle {

namespace {

/// Each wheel's suspension may push with up to this many newtons per kilogram of the car: a
/// hard landing must not bottom out through the ground.
constexpr float kMaxSuspensionForcePerKg = 100.0f;

btVector3 toBullet(const engine::Vec3& v) {
    return {v.x, v.y, v.z};
}

void collectWheels(const engine::SceneObject& object, std::vector<engine::Ref<Wheel>>& wheels) {
    for (const auto& child : object.children()) {
        if (Wheel* wheel = child->getComponent<Wheel>()) wheels.emplace_back(wheel);
        collectWheels(*child, wheels);
    }
}

DriveInput fromKeys(const input::Input& keys) {
    return DriveInput{keys.key("up") ? 1.0f : 0.0f, keys.key("down") ? 1.0f : 0.0f,
                      keys.axis("left", "right")};
}

}  // namespace

VehicleController::VehicleController() = default;

VehicleController::~VehicleController() {
    // Bullet holds the action by raw pointer, so it must leave the world before vehicle_ is freed.
    if (inWorld_ && vehicle_) world_->removeAction(vehicle_.get());
}

float VehicleController::forwardSpeed() const {
    const physics::Rigidbody* chassis = body();
    if (!chassis) return 0.0f;
    return glm::dot(chassis->velocity(), transform().forward());
}

physics::Rigidbody* VehicleController::body() const {
    return object().getComponent<physics::Rigidbody>();
}

Wheel* VehicleController::wheel(std::size_t index) const {
    return index < wheels_.size() ? wheels_[index].get() : nullptr;
}

bool VehicleController::wheelOnGround(std::size_t index) const {
    // Bullet's ray results mean something only after a world step with the vehicle in it; until
    // then each wheel reports no contact.
    if (!vehicle_ || !contactsKnown_ || index >= wheels_.size()) return false;
    return vehicle_->getWheelInfo(static_cast<int>(index)).m_raycastInfo.m_isInContact;
}

float VehicleController::wheelSlip() const {
    float slip = 0.0f;
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        if (!wheelOnGround(i)) continue;
        // The world step leaves 1 for a wheel within its grip, less the more it slides.
        const float grip = vehicle_->getWheelInfo(static_cast<int>(i)).m_skidInfo;
        // The worst wheel decides: grips of 1 and 0.7 give a slip of 0.3, and a car with no wheel
        // on the ground gives 0.
        slip = std::max(slip, 1.0f - std::clamp(grip, 0.0f, 1.0f));
    }
    return slip;
}

void VehicleController::onEnable() {
    if (object().compareTag("Player")) vehicles().setPlayer(this);
}

void VehicleController::onDisable() {
    leaveWorld();
    vehicles().unregisterPlayer(*this);
}

void VehicleController::onUpdate() {
    placeWheelVisuals();
    Vehicles& v = vehicles();
    // When the hook declines, or for a car that is not the player, effective_ keeps its last value
    // and the physics steps go on using it.
    if (v.player() != this || !v.hooks().inputStep(*this)) return;
    raw_ = readPlayer();
    chooseDirection(raw_);
    // The direction must be chosen first: in reverse the pedals swap roles, so the brake pedal
    // powers the car backwards and the gas pedal slows it.
    effective_ = direction_ > 0 ? raw_ : DriveInput{raw_.brake, raw_.gas, raw_.steer};
}

void VehicleController::onPhysicsStep() {
    if (!ensureInWorld()) return;
    // Skipped in the first step after joining the world, when there are no contacts yet for the
    // hook or the settling test to read.
    if (contactsKnown_) {
        vehicles().hooks().groundContactStep(*this);
        // The game's rule may have hidden or destroyed the car.
        if (!isActiveAndEnabled() || !ensureInWorld()) return;
        if (settling_ && standsOnItsWheels()) settling_ = false;
    }
    const auto stepSeconds = static_cast<float>(engine::kFixedStep);
    steer(stepSeconds);
    drive(stepSeconds);
    contactsKnown_ = true;
}

void VehicleController::reflect(engine::FieldVisitor& visitor) {
    visitor.field("motorTorque", motorTorque_);
    visitor.field("topSpeed", topSpeed_);
    visitor.field("reverseTopSpeed", reverseTopSpeed_);
    visitor.field("brakeForce", brakeForce_);
    visitor.field("maxSteerAngle", maxSteerAngle_);
    visitor.field("topSpeedSteerAngle", topSpeedSteerAngle_);
    visitor.field("steerSpeed", steerSpeed_);
    visitor.field("crashClips", crashClips);
}

void VehicleController::onCollisionEnter(const engine::Collision& collision) {
    if (settling_ || crashClips.empty() || !crashClips[0]) return;
    // Only speed along the contact normal counts, so sliding along a wall is far quieter than
    // hitting it head-on.
    const float impact = std::abs(glm::dot(collision.relativeVelocity, collision.normal));
    // A hard landing touches down on several colliders at once: one crash is heard.
    const double now = engine().realTime();
    if (impact < kQuietImpact || now < lastCrash_ + kCrashInterval) return;
    lastCrash_ = now;
    audio::AudioSource* source = crashSource();
    const float loudness = std::min(1.0f, impact / kLoudestImpact);
    source->playOneShot(crashClips[0], loudness * vehicles().settings().maxCrashSoundVolume);
}

audio::AudioSource* VehicleController::crashSource() {
    if (audio::AudioSource* source = crashSource_.get()) return source;
    engine::SceneObject& holder = engine().createObject("Crash Hit AudioSource", &object());
    // Inactive while it is set up, so play-on-start is already off when the source is enabled.
    holder.setActive(false);
    auto& source = holder.addComponent<audio::AudioSource>();
    source.setPlayOnStart(false);
    source.setSpatial(true);
    source.setMinDistance(5.0f);
    source.setMaxDistance(40.0f);
    holder.setActive(true);
    crashSource_ = &source;
    return &source;
}

// Needs contact at every wheel and little speed along the car's own up, so a car still bouncing on
// its springs has not settled; forward speed does not matter.
bool VehicleController::standsOnItsWheels() const {
    for (std::size_t i = 0; i < wheels_.size(); ++i)
        if (!wheelOnGround(i)) return false;
    const physics::Rigidbody* chassis = body();
    return chassis && std::abs(glm::dot(chassis->velocity(), transform().up())) < kNearRest;
}

Vehicles& VehicleController::vehicles() const {
    return engine().service<Vehicles>();
}

bool VehicleController::ensureInWorld() {
    physics::Rigidbody* chassis = body();
    if (!chassis || !chassis->isActiveAndEnabled()) {
        leaveWorld();
        return false;
    }
    if (!vehicle_) build(*chassis);
    // Runs on each entry, also after the car was disabled and enabled: old contacts are dropped
    // and settling starts again, while the built vehicle is reused.
    if (!inWorld_) {
        world_->addAction(vehicle_.get());
        inWorld_ = true;
        contactsKnown_ = false;
        settling_ = true;
    }
    return true;
}

void VehicleController::build(physics::Rigidbody& chassis) {
    // The wheel impulses do not wake a sleeping Bullet body, so a car allowed to sleep could
    // ignore the gas.
    chassis.setSleepingAllowed(false);
    auto& physicsWorld = engine().service<physics::PhysicsWorld>();
    world_ = &physics::bulletWorld(physicsWorld);
    raycaster_ = physics::makeVehicleRaycaster(physicsWorld, chassis);
    const btRaycastVehicle::btVehicleTuning tuning;
    vehicle_ =
        std::make_unique<btRaycastVehicle>(tuning, &physics::bulletBody(chassis), raycaster_.get());
    // The engine's axes: +X right, +Y up, +Z forward.
    vehicle_->setCoordinateSystem(0, 1, 2);
    // Wheels are added to Bullet in this order, so index i means the same wheel in wheels_ and in
    // vehicle_; entries whose wheel is gone must stay in place.
    collectWheels(object(), wheels_);
    const float maxSuspensionForce = kMaxSuspensionForcePerKg * chassis.mass();
    for (const engine::Ref<Wheel>& ref : wheels_) {
        const Wheel& w = *ref;
        btWheelInfo& info = vehicle_->addWheel(toBullet(w.connectionPoint), btVector3(0, -1, 0),
                                               btVector3(-1, 0, 0), w.suspensionRestLength,
                                               w.radius, tuning, w.steered);
        info.m_maxSuspensionTravelCm = w.suspensionTravel * 100.0f;
        info.m_suspensionStiffness = w.suspensionStiffness;
        info.m_wheelsDampingRelaxation = w.suspensionDamping;
        info.m_wheelsDampingCompression = w.suspensionCompression;
        info.m_frictionSlip = w.friction;
        info.m_rollInfluence = w.rollInfluence;
        info.m_maxSuspensionForce = maxSuspensionForce;
    }
}

void VehicleController::leaveWorld() {
    if (!inWorld_) return;
    world_->removeAction(vehicle_.get());
    inWorld_ = false;
    contactsKnown_ = false;
}

DriveInput VehicleController::readPlayer() {
    Vehicles& v = vehicles();
    if (v.settings().controllerType == ControllerType::Mobile) {
        OnScreenControls* controls = v.controls();
        return controls ? controls->values() : DriveInput{};
    }
    if (v.driving()) return *v.driving();
    return fromKeys(engine().service<input::Input>());
}

// Switches between forward and reverse with a dead band around rest. Holding the brake alone at
// speed only brakes; once forward speed falls below kNearRest the same pedal starts reverse. Going
// back takes gas while rolling backwards slower than kNearRest, or rolling forwards faster than
// it, whatever the pedals.
void VehicleController::chooseDirection(const DriveInput& raw) {
    const float speed = forwardSpeed();
    if (direction_ > 0) {
        if (raw.brake > 0.0f && raw.gas <= 0.0f && speed < kNearRest) direction_ = -1;
        return;
    }
    if ((raw.gas > 0.0f && speed > -kNearRest) || speed > kNearRest) direction_ = 1;
}

void VehicleController::steer(float stepSeconds) {
    const float speedFraction = std::clamp(std::abs(forwardSpeed()) / topSpeed_, 0.0f, 1.0f);
    // The lock blends linearly with speed: 30 degrees at rest and 10 at top speed would give 20 at
    // half speed.
    const float lock = maxSteerAngle_ + (topSpeedSteerAngle_ - maxSteerAngle_) * speedFraction;
    const float wanted = effective_.steer * lock;
    const float most = steerSpeed_ * stepSeconds;
    // Moves at most steerSpeed_ degrees per second towards the wanted angle, so key input, which
    // jumps between -1, 0 and 1, still turns the wheels gradually.
    steerAngle_ += std::clamp(wanted - steerAngle_, -most, most);
    const float radians = glm::radians(steerAngle_);
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        const Wheel* w = wheels_[i].get();
        vehicle_->setSteeringValue(w && w->steered ? radians : 0.0f, static_cast<int>(i));
    }
}

float VehicleController::motorTorque() const {
    if (effective_.gas <= 0.0f || effective_.brake > 0.0f) return 0.0f;
    const float top = direction_ > 0 ? topSpeed_ : reverseTopSpeed_;
    const float along = forwardSpeed() * static_cast<float>(direction_);
    const float fraction = std::max(along, 0.0f) / top;
    // Torque fades with the cube of the speed share: 0.875 of it is left at half the top speed and
    // none at or above the top. Rolling against the chosen direction counts as 0, giving full
    // torque.
    const float curve = fraction >= 1.0f ? 0.0f : 1.0f - fraction * fraction * fraction;
    return static_cast<float>(direction_) * effective_.gas * motorTorque_ * curve;
}

void VehicleController::drive(float stepSeconds) {
    const auto powered = std::count_if(wheels_.begin(), wheels_.end(),
                                       [](const engine::Ref<Wheel>& w) { return w && w->powered; });
    const float perWheel = powered > 0 ? motorTorque() / static_cast<float>(powered) : 0.0f;
    // Bullet takes the brake as the largest impulse per step that stops a wheel rolling.
    const float brakeImpulse = effective_.brake * brakeForce_ * stepSeconds;
    VehicleHooks& hooks = vehicles().hooks();
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        const Wheel* w = wheels_[i].get();
        float torque = 0.0f;
        // The hook may change this wheel's torque; a non-finite result becomes no force. Torque
        // over radius is the push at the ground: 300 Nm on a 0.3 m wheel is 1000 N.
        if (w && w->powered) torque = hooks.wheelMotorStep(*this, i, perWheel);
        const float force = w && std::isfinite(torque) ? torque / w->radius : 0.0f;
        vehicle_->applyEngineForce(force, static_cast<int>(i));
        vehicle_->setBrake(brakeImpulse, static_cast<int>(i));
    }
}

void VehicleController::placeWheelVisuals() {
    if (!vehicle_) return;
    // The wheels mostly share a parent, whose inverse is then worked out once a frame.
    std::optional<engine::Transform::ParentFrame> frame;
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        Wheel* w = wheels_[i].get();
        if (!w) continue;
        const btTransform& pose = vehicle_->getWheelInfo(static_cast<int>(i)).m_worldTransform;
        const btVector3& p = pose.getOrigin();
        const btQuaternion q = pose.getRotation();
        engine::Transform& t = w->transform();
        if (!frame || frame->parent != t.parent())
            frame = engine::Transform::ParentFrame::of(t.parent());
        // Bullet orders a quaternion x, y, z, w, while this constructor takes w first.
        t.setPose({p.x(), p.y(), p.z()}, engine::Quat{q.w(), q.x(), q.y(), q.z()}, *frame);
    }
}

}  // namespace vehicle
