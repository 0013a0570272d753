/*
 * Turns a camera's settings and its object's pose into view and projection matrices. Fields may
 * hold values out of range; the getters clamp them on each read, so code that needs usable values,
 * such as projectionMatrix, goes through the getters.
 */
#include "render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "render/Cameras.h"

namespace render {

float Camera::fieldOfView() const {
    return std::clamp(fieldOfView_, kMinFieldOfView, kMaxFieldOfView);
}

void Camera::setFieldOfView(float degrees) {
    if (std::isfinite(degrees)) fieldOfView_ = degrees;
}

float Camera::nearPlane() const {
    return std::max(nearPlane_, kMinNearPlane);
}

float Camera::farPlane() const {
    // Measured from the clamped near plane: near 5 and far 2 read as 5 and 5.01.
    return std::max(farPlane_, nearPlane() + kMinDepthRange);
}

void Camera::setNearPlane(float distance) {
    if (std::isfinite(distance)) nearPlane_ = distance;
}

void Camera::setFarPlane(float distance) {
    if (std::isfinite(distance)) farPlane_ = distance;
}

void Camera::setDepth(float depth) {
    // Infinite depths are let in, since they still compare with others.
    if (!std::isnan(depth)) depth_ = depth;
}

glm::mat4 Camera::viewMatrix() const {
    const engine::Transform& t = transform();
    // The rightmost matrix acts first: the position is undone, then the rotation, whose inverse is
    // the conjugate for a unit quaternion.
    return glm::mat4_cast(glm::conjugate(t.rotation())) *
           glm::translate(glm::mat4(1.0f), -t.position());
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    const float usable = aspect > 0.0f && std::isfinite(aspect) ? aspect : 1.0f;
    return glm::perspectiveLH_NO(glm::radians(fieldOfView()), usable, nearPlane(), farPlane());
}

void Camera::onCreate() {
    engine().service<Cameras>().add(*this);
}

void Camera::reflect(engine::FieldVisitor& visitor) {
    visitor.field("fieldOfView", fieldOfView_);
    visitor.field("nearPlane", nearPlane_);
    visitor.field("farPlane", farPlane_);
    visitor.field("depth", depth_);
}

}  // namespace render
