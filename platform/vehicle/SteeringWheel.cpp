/*
 * Turns pointer drags into a wheel angle; each change of that angle goes through setAngle, which
 * clamps it and turns the picture to match. The first pointer down owns the wheel until it lifts
 * or the wheel is disabled. A headless hold overrides both the drags and the spring-back that
 * advance applies.
 */
#include "vehicle/SteeringWheel.h"

#include <algorithm>
#include <cmath>

#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "ui/RectTransform.h"

namespace vehicle {

void SteeringWheel::holdAt(float steer) {
    driven_ = std::isfinite(steer) ? std::clamp(steer, -1.0f, 1.0f) : 0.0f;
    setAngle(*driven_ * maxAngle());
}

void SteeringWheel::advance(double realSeconds) {
    if (driven_) {
        setAngle(*driven_ * maxAngle());
        return;
    }
    if (isHeld()) return;
    // At 540 degrees per second a call for 1/60 s takes off at most 9; the clamp gives less near
    // the centre, so the wheel stops at 0 without overshooting.
    const float most = returnSpeed_ * static_cast<float>(realSeconds);
    setAngle(angle_ - std::clamp(angle_, -most, most));
}

void SteeringWheel::onPointerDown(const ui::PointerEvent& event) {
    if (pointer_ || !isActiveAndEnabled()) return;
    pointer_ = event.pointerId;
    lastBearing_ = bearing(event.position);
}

void SteeringWheel::onPointerDrag(const ui::PointerEvent& event) {
    if (pointer_ != event.pointerId || driven_) return;
    const float now = bearing(event.position);
    // The shorter way round, so crossing the +-180 degree line is a small turn.
    const float turned = std::remainder(now - lastBearing_, 360.0f);
    lastBearing_ = now;
    // Bearings grow counter-clockwise, the wheel angle clockwise: from 170 to -170 the turn is
    // +20, so the angle drops by 20.
    setAngle(angle_ - turned);
}

void SteeringWheel::onPointerUp(const ui::PointerEvent& event) {
    if (pointer_ == event.pointerId) pointer_.reset();
}

void SteeringWheel::onDisable() {
    pointer_.reset();
    setAngle(driven_ ? *driven_ * maxAngle() : 0.0f);
}

void SteeringWheel::reflect(engine::FieldVisitor& visitor) {
    visitor.field("maxAngle", maxAngle_);
    visitor.field("returnSpeed", returnSpeed_);
}

float SteeringWheel::bearing(engine::Vec2 screenPos) const {
    const auto* rect = object().getComponent<ui::RectTransform>();
    const engine::Vec2 center = rect ? rect->screenRect().center() : engine::Vec2{0, 0};
    const engine::Vec2 d = screenPos - center;
    if (d.x == 0.0f && d.y == 0.0f) return lastBearing_;
    return glm::degrees(std::atan2(d.y, d.x));
}

void SteeringWheel::setAngle(float degrees) {
    angle_ = std::clamp(degrees, -maxAngle(), maxAngle());
    // Positive angles turn the picture clockwise: about -Z with Y up on screen.
    transform().setLocalEulerAngles({0.0f, 0.0f, -angle_});
}

}  // namespace vehicle
