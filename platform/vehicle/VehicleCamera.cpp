#include "vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "input/Input.h"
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

}  // namespace

void VehicleCamera::setTarget(VehicleController* car) {
    target_ = car;
    if (car) follow(0.0, true);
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
}

void VehicleCamera::reflect(engine::FieldVisitor& visitor) {
    visitor.field("target", target_);
    visitor.field("views", views_);
    visitor.field("lookHeight", lookHeight_);
    visitor.field("followSpeed", followSpeed_);
    visitor.field("targetFieldOfView", targetFieldOfView_);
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
    camera->setFieldOfView(fov + (targetFieldOfView_ - fov) * fraction);
}

engine::Vec3 VehicleCamera::wantedPosition(const VehicleController& car) const {
    const engine::Vec3 offset = views_.empty() ? engine::Vec3{0, 2.5f, -6.5f} : views_[view_];
    const engine::Quat turn =
        glm::angleAxis(glm::radians(heading_ + orbit_.x), engine::Vec3{0, 1, 0}) *
        glm::angleAxis(glm::radians(orbit_.y), engine::Vec3{1, 0, 0});
    return car.transform().position() + turn * offset;
}

void VehicleCamera::follow(double dt, bool snap) {
    const VehicleController& car = *target();
    const engine::Vec3 forward = car.transform().forward();
    // A car pointing straight up or down keeps the heading it had.
    if (forward.x * forward.x + forward.z * forward.z > 0.01f)
        heading_ = glm::degrees(std::atan2(forward.x, forward.z));
    const engine::Vec3 wanted = wantedPosition(car);
    engine::Transform& t = transform();
    const float closed = snap ? 1.0f : static_cast<float>(1.0 - std::exp(-followSpeed_ * dt));
    t.setPosition(t.position() + (wanted - t.position()) * closed);
    t.lookAt(car.transform().position() + engine::Vec3{0, lookHeight_, 0});
}

}  // namespace vehicle
