#include "game/vehicle/WheelEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "game/play/GameController.h"
#include "physics/Rigidbody.h"
#include "render/ParticleSystem.h"
#include "vehicle/VehicleController.h"
#include "vehicle/Wheel.h"

namespace game {

namespace {

using engine::Vec3;

/// Share of the ground's speed under a wheel that its dust keeps, and the puff upward (m/s).
constexpr float kDustCarried = 0.3f;
constexpr float kDustLift = 0.6f;
/// Dust particles per wheel for each metre per second of landing speed, and at most.
constexpr float kLandingDustPerSpeed = 3.0f;
constexpr int kLandingDustMost = 30;
/// Sparks for each metre per second of a hit, and at most; metres from the car's middle to
/// where they fly from.
constexpr float kSparksPerSpeed = 4.0f;
constexpr int kSparksMost = 80;
constexpr float kHitReach = 1.5f;
/// Metres a car may move in a frame beyond what its speed explains before the move counts as
/// a put-back rather than motion.
constexpr float kJumpSlack = 1.0f;

Vec3 across(Vec3 v) {
    return {v.x, 0.0f, v.z};
}

bool anyWheelDown(const vehicle::VehicleController& car) {
    for (std::size_t i = 0; i < car.wheelCount(); ++i)
        if (car.wheelOnGround(i)) return true;
    return false;
}

}  // namespace

void WheelEffects::reflect(engine::FieldVisitor& v) {
    v.field("dust", dust);
    v.field("sparks", sparks);
}

vehicle::VehicleController* WheelEffects::follow() {
    GameController* game = GameController::Instance();
    engine::SceneObject* carObject = game ? game->currentCar.get() : nullptr;
    // Still on the car followed: its controller is still that object's first one.
    vehicle::VehicleController* kept = followed_.get();
    if (kept && carObject == &kept->object()) return kept;
    auto* car = carObject ? carObject->getComponent<vehicle::VehicleController>() : nullptr;
    if (car != followed_.get()) {
        followed_ = car;
        airSeconds_ = 0.0f;
        owed_.fill(0.0f);
        if (car && car->body()) {
            lastVelocity_ = car->body()->velocity();
            lastPosition_ = car->transform().position();
        }
    }
    return car;
}

void WheelEffects::onUpdate() {
    vehicle::VehicleController* car = follow();
    // Looked up once a frame: the controller finds its body by searching its components.
    physics::Rigidbody* body = car ? car->body() : nullptr;
    if (!body || !car->object().activeInHierarchy()) return;
    const auto seconds = static_cast<float>(engine().gameFrameTime());
    const Vec3 velocity = body->velocity();
    const Vec3 position = car->transform().position();
    const float moved = glm::length(position - lastPosition_);
    const bool putBack = moved > glm::length(velocity) * seconds * 2.0f + kJumpSlack;
    if (!putBack && !car->settling()) {
        slide(*car, *body, seconds);
        land(*car, seconds);
        hit(*body, *car, velocity);
    }
    if (putBack || car->settling()) airSeconds_ = 0.0f;
    lastVelocity_ = velocity;
    lastPosition_ = position;
}

Vec3 WheelEffects::contactPoint(vehicle::VehicleController& car, std::size_t wheel) const {
    const vehicle::Wheel* w = car.wheel(wheel);
    return w->transform().position() - car.transform().up() * w->radius;
}

void WheelEffects::slide(vehicle::VehicleController& car, const physics::Rigidbody& body,
                         float seconds) {
    render::ParticleSystem* puff = dust.get();
    if (!puff) return;
    const Vec3 centre = car.transform().position();
    const float braking = car.brakeInput() * std::abs(car.forwardSpeed()) * 0.5f;
    const std::size_t wheels = std::min<std::size_t>(car.wheelCount(), kMostWheels);
    for (std::size_t i = 0; i < wheels; ++i) {
        if (!car.wheel(i) || !car.wheelOnGround(i)) {
            owed_[i] = 0.0f;
            continue;
        }
        const Vec3 at = contactPoint(car, i);
        const Vec3 ground = body.velocity() + glm::cross(body.angularVelocity(), at - centre);
        const float sideways = std::abs(glm::dot(ground, car.wheel(i)->transform().right()));
        const float sliding = std::max(sideways, braking) - kSlideSpeed;
        if (sliding <= 0.0f) continue;
        owed_[i] += sliding * kDustPerSlide * seconds;
        const int due = static_cast<int>(owed_[i]);
        owed_[i] -= static_cast<float>(due);
        puff->emit(due, at, ground * kDustCarried + car.transform().up() * kDustLift);
    }
}

void WheelEffects::land(vehicle::VehicleController& car, float seconds) {
    if (!anyWheelDown(car)) {
        airSeconds_ += seconds;
        return;
    }
    const bool landing = airSeconds_ >= kAirSeconds;
    airSeconds_ = 0.0f;
    const float downward = -lastVelocity_.y;
    render::ParticleSystem* puff = dust.get();
    if (!landing || downward < kLandingSpeed || !puff) return;
    const int count = std::min(kLandingDustMost, static_cast<int>(downward * kLandingDustPerSpeed));
    for (std::size_t i = 0; i < car.wheelCount(); ++i)
        if (car.wheel(i)) puff->emit(count, contactPoint(car, i), across(lastVelocity_) * 0.2f);
}

void WheelEffects::hit(const physics::Rigidbody& body, vehicle::VehicleController& car,
                       Vec3 velocity) {
    // The game holds a failed car still by making it kinematic: that stop is no blow.
    if (body.isKinematic()) return;
    const Vec3 change = across(velocity - lastVelocity_);
    const float strength = glm::length(change);
    render::ParticleSystem* spray = sparks.get();
    if (strength < kHardHit || !spray) return;
    // The push comes from what was hit: it lies on the other side of the car.
    const Vec3 from = car.transform().position() - change / strength * kHitReach;
    const int count = std::min(kSparksMost, static_cast<int>(strength * kSparksPerSpeed));
    spray->emit(count, from, change * 0.3f + Vec3{0, 2, 0});
}

}  // namespace game
