#include "vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "input/Input.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "render/Camera.h"
#include "vehicle/VehicleController.h"
#include "vehicle/Vehicles.h"

namespace vehicle {

namespace {

/// The orbit's up/down angle stays within these, degrees.
constexpr float kLowestOrbit = -30.0f;
constexpr float kHighestOrbit = 60.0f;
/// How fast the field of view closes on its target: this fraction per second of game time.
constexpr double kFieldOfViewRate = 5.0;
/// Shares of the car's top speed where the field of view starts to widen and is widest.
constexpr float kKickFrom = 0.6f;
constexpr float kKickFull = 0.9f;
/// How fast the camera's up turns to the car's up on the road and to the world's up in the
/// air, per second of game time: quick enough for a loop, slow enough to hide bumps.
constexpr double kRoadUpRate = 5.0;
constexpr double kAirUpRate = 1.5;
/// The widest screen (width / height) whose near-plane corners are kept inside the clear ball.
constexpr float kWidestAspect = 2.4f;

/// Metres per second per second at which the remembered fall speed fades.
constexpr float kFallMemoryFade = 30.0f;

const engine::Vec3 kWorldUp{0.0f, 1.0f, 0.0f};

/// `from` turned towards `to` by `fraction` of the angle between them, about their common
/// square; about `fallbackAxis` when they point in opposite ways. All unit vectors.
engine::Vec3 turnToward(const engine::Vec3& from, const engine::Vec3& to, float fraction,
                        const engine::Vec3& fallbackAxis) {
    const float cosine = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
    engine::Vec3 axis = glm::cross(from, to);
    if (glm::dot(axis, axis) < 1e-10f) {
        if (cosine > 0.0f) return to;
        axis = fallbackAxis;
    }
    const float angle = std::acos(cosine) * fraction;
    return glm::normalize(glm::angleAxis(angle, glm::normalize(axis)) * from);
}

/// The car's up without its roll: it tilts the view up a slope or round a loop, but a car
/// leaning in a turn or on a bank leaves the horizon level.
engine::Vec3 pitchedUp(const VehicleController& car) {
    const engine::Transform& t = car.transform();
    const engine::Vec3 right = t.right();
    const engine::Vec3 level{right.x, 0.0f, right.z};
    if (glm::dot(level, level) < 0.01f) return t.up();
    return glm::normalize(glm::cross(t.forward(), glm::normalize(level)));
}

float followFraction(double rate, double dt) {
    return static_cast<float>(1.0 - std::exp(-rate * std::max(0.0, dt)));
}

}  // namespace

void VehicleCamera::setTarget(VehicleController* car) {
    target_ = car;
    if (car) follow(0.0, true);
}

void VehicleCamera::removeTarget() {
    target_ = nullptr;
    shake_.stop();
}

float VehicleCamera::wantedFieldOfView() const {
    const VehicleController* car = target();
    if (!car || car->topSpeed() <= 0.0f) return targetFieldOfView_;
    const float share = std::abs(car->forwardSpeed()) / car->topSpeed();
    const float x = std::clamp((share - kKickFrom) / (kKickFull - kKickFrom), 0.0f, 1.0f);
    return targetFieldOfView_ + speedKick_ * x * x * (3.0f - 2.0f * x);
}

void VehicleCamera::onFirstFrame() {
    if (target()) follow(0.0, true);
}

void VehicleCamera::onLateUpdate() {
    const double dt = engine().gameFrameTime();
    handleViewKey();
    if (engine().service<Vehicles>().settings().controllerType == ControllerType::Keyboard)
        handleOrbit();
    if (target()) follow(dt, false);
    easeFieldOfView(dt);
    keepNearPlaneClear();
}

void VehicleCamera::reflect(engine::FieldVisitor& visitor) {
    visitor.field("target", target_);
    visitor.field("views", views_);
    visitor.field("lookHeight", lookHeight_);
    visitor.field("followSpeed", followSpeed_);
    visitor.field("targetFieldOfView", targetFieldOfView_);
    visitor.field("speedKick", speedKick_);
    visitor.field("orbitSpeed", orbitSpeed_);
    visitor.field("viewKey", viewKey_);
}

void VehicleCamera::handleViewKey() {
    const bool down = engine().service<input::Input>().key(viewKey_);
    if (down && !viewKeyDown_ && !views_.empty()) {
        view_ = (view_ + 1) % views_.size();
        orbit_ = {0.0f, 0.0f};
    }
    viewKeyDown_ = down;
}

void VehicleCamera::handleOrbit() {
    if (!engine().service<Vehicles>().hooks().orbitAllowed(*this)) return;
    const auto& touches = engine().service<input::Input>().touches();
    if (touches.empty()) return;
    const engine::Vec2 moved = touches.front().deltaPosition;
    orbit_.x += moved.x * orbitSpeed_.x;
    orbit_.y = std::clamp(orbit_.y + moved.y * orbitSpeed_.y, kLowestOrbit, kHighestOrbit);
}

void VehicleCamera::easeFieldOfView(double dt) {
    if (engine().service<Vehicles>().hooks().holdFieldOfView(*this)) return;
    auto* camera = object().getComponent<render::Camera>();
    if (!camera) return;
    const auto fraction = static_cast<float>(std::min(1.0, kFieldOfViewRate * dt));
    const float fov = camera->fieldOfView();
    camera->setFieldOfView(fov + (wantedFieldOfView() - fov) * fraction);
}

void VehicleCamera::keepNearPlaneClear() {
    auto* camera = object().getComponent<render::Camera>();
    if (!camera) return;
    // The near plane's corners stay inside the ball kept free around the camera.
    const float halfHeight = std::tan(glm::radians(camera->fieldOfView()) * 0.5f);
    const float corner =
        std::sqrt(1.0f + halfHeight * halfHeight * (1.0f + kWidestAspect * kWidestAspect));
    const float limit = 0.9f * kClearRadius / corner;
    if (camera->nearPlane() > limit) camera->setNearPlane(limit);
}

void VehicleCamera::turnFrame(const VehicleController& car, double dt, bool snap) {
    const engine::Vec3 up = car.isInAir ? kWorldUp : pitchedUp(car);
    const float fraction = snap ? 1.0f : followFraction(car.isInAir ? kAirUpRate : kRoadUpRate, dt);
    up_ = turnToward(up_, up, fraction, glm::cross(up_, forward_));
    // A car pointing along the camera's up keeps the heading it had.
    const engine::Vec3 forward = car.transform().forward();
    const engine::Vec3 flat = forward - up_ * glm::dot(forward, up_);
    const engine::Vec3 kept = forward_ - up_ * glm::dot(forward_, up_);
    if (glm::dot(flat, flat) > 0.01f)
        forward_ = glm::normalize(flat);
    else if (glm::dot(kept, kept) > 1e-6f)
        forward_ = glm::normalize(kept);
}

engine::Vec3 VehicleCamera::lookPoint(const VehicleController& car) const {
    return car.transform().position() + up_ * lookHeight_;
}

engine::Vec3 VehicleCamera::wantedPosition(const VehicleController& car) const {
    const engine::Vec3 offset = views_.empty() ? engine::Vec3{0, 2.5f, -6.5f} : views_[view_];
    const engine::Quat turn = engine::lookRotation(forward_, up_) *
                              glm::angleAxis(glm::radians(orbit_.x), engine::Vec3{0, 1, 0}) *
                              glm::angleAxis(glm::radians(orbit_.y), engine::Vec3{1, 0, 0});
    return car.transform().position() + turn * offset;
}

void VehicleCamera::watchLanding(const VehicleController& car, double dt, bool snap) {
    if (snap || car.settling()) {
        fallSpeed_ = 0.0f;
    } else if (car.isInAir) {
        // By the frame the wheels are seen touching, the springs have already slowed the body:
        // the landing counts the fastest fall of the last moments. Fading faster than gravity
        // adds, it follows a fall at once but forgets one that ended without a landing (a car
        // put back at a save point).
        const physics::Rigidbody* body = car.body();
        const float falling = body ? -body->velocity().y : 0.0f;
        fallSpeed_ = std::max(falling, fallSpeed_ - kFallMemoryFade * static_cast<float>(dt));
    } else if (wasInAir_) {
        shake_.land(fallSpeed_);
        fallSpeed_ = 0.0f;
    }
    wasInAir_ = car.isInAir;
}

void VehicleCamera::follow(double dt, bool snap) {
    const VehicleController& car = *target();
    watchLanding(car, dt, snap);
    turnFrame(car, dt, snap);
    const engine::Vec3 wanted = wantedPosition(car);
    if (snap) {
        chase_ = wanted;
        clearance_.reset();
    } else {
        chase_ += (wanted - chase_) * followFraction(followSpeed_, dt);
    }
    const engine::Vec3 pivot = lookPoint(car);
    auto& world = engine().service<physics::PhysicsWorld>();
    engine::Transform& t = transform();
    t.setPosition(clearance_.place(world, car, pivot, chase_, up_, dt));
    t.lookAt(pivot, up_);
    const engine::Vec2 shake = shake_.advance(dt);
    if (shake != engine::Vec2{0.0f, 0.0f}) t.rotate({shake.x, shake.y, 0.0f});
}

}  // namespace vehicle
