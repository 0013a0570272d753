#include "Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "Engine.h"
#include "SceneObject.h"
#include "TransformChanges.h"

namespace engine {

Transform::~Transform() {
    if (changeSlot_ != 0) owner_.engine().transformChanges().forget(*this);
}

void Transform::noteChange() {
    owner_.engine().transformChanges().note(*this);
}

Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::localToWorld() const {
    glm::mat4 local = glm::translate(glm::mat4{1.0f}, localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4{1.0f}, localScale_);
    const Transform* p = parent();
    return p ? p->localToWorld() * local : local;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const Vec3& world) {
    const Transform* p = parent();
    setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

void Transform::setRotation(const Quat& world) {
    const Transform* p = parent();
    setLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

// Scale, turn, then move, link by link up the chain: the same point as the world matrix gives,
// without building any matrix.
Vec3 Transform::transformPoint(const Vec3& local) const {
    const Vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
    const Transform* p = parent();
    return p ? p->transformPoint(inParent) : inParent;
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3{glm::inverse(localToWorld()) * glm::vec4{world, 1.0f}};
}

void Transform::translate(const Vec3& delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const Vec3& degrees, Space space) {
    const Quat turn = quatFromEuler(degrees);
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * turn);
    } else {
        setRotation(turn * rotation());
    }
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    if (glm::length(axis) < 1e-9f) return;
    const Quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    setPosition(point + turn * (position() - point));
    setRotation(turn * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 direction = target - position();
    if (glm::length(direction) < 1e-6f) return;
    setRotation(lookRotation(direction, worldUp));
}

}  // namespace engine
