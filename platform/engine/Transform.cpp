/*
 * Stores each pose relative to the parent and works out world values on demand, keeping them until
 * they are forgotten. Bits in kept_ tell which of the world pose, matrix and inverse are current.
 * World-space setters convert into the parent's space and end in the local setters, so there is
 * one stored pose to write.
 */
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

void Transform::forgetWorld() const {
    // Nothing kept here means nothing kept below, because a child's world values are worked out
    // through its parent's; the walk can stop.
    if (kept_ == 0) return;
    kept_ = 0;
    for (const auto& child : owner_.children()) child->transform().forgetWorld();
}

// The parent's values first, so that what is kept here is kept by the parent as well.
void Transform::workOutWorld() const {
    const Transform* p = parent();
    if (!p) {
        world_ = {localPosition_, localRotation_, localScale_};
    } else {
        const WorldPose& up = p->world();
        // Scales multiply per axis and ignore the turns between links, so lossyScale is
        // approximate when a turned child has an unevenly scaled parent.
        world_ = {p->transformPoint(localPosition_), glm::normalize(up.rotation * localRotation_),
                  up.lossyScale * localScale_};
    }
    kept_ |= kKeptPose;
}

const glm::mat4& Transform::toWorld() const {
    if (kept_ & kKeptMatrix) return toWorld_;
    const glm::mat4 local = glm::translate(glm::mat4{1.0f}, localPosition_) *
                            glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4{1.0f}, localScale_);
    const Transform* p = parent();
    toWorld_ = p ? p->toWorld() * local : local;
    kept_ |= kKeptMatrix;
    return toWorld_;
}

const glm::mat4& Transform::fromWorld() const {
    if (kept_ & kKeptInverse) return fromWorld_;
    fromWorld_ = glm::inverse(toWorld());
    kept_ |= kKeptInverse;
    return fromWorld_;
}

void Transform::setPosition(const Vec3& world) {
    const Transform* p = parent();
    setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

void Transform::setRotation(const Quat& world) {
    const Transform* p = parent();
    // World is parent times local, so the parent's turn is undone from the left: a world turn of
    // 120 degrees about Y under a parent turned 90 about Y leaves 30.
    setLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

Transform::ParentFrame Transform::ParentFrame::of(const Transform* parent) {
    if (!parent) return {};
    return {parent, parent->fromWorld(), glm::inverse(parent->rotation())};
}

// The frame has to come from this transform's own parent at its present pose; one frame can then
// serve several children.
void Transform::setPose(const Vec3& world, const Quat& worldRotation, const ParentFrame& frame) {
    if (!frame.parent) {
        setLocalPosition(world);
        setLocalRotation(worldRotation);
        return;
    }
    setLocalPosition(Vec3{frame.toParent * glm::vec4{world, 1.0f}});
    setLocalRotation(frame.inverseRotation * worldRotation);
}

// Scale, turn, then move, link by link up the chain: the same point as the world matrix gives,
// without building any matrix.
Vec3 Transform::transformPoint(const Vec3& local) const {
    const Vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
    const Transform* p = parent();
    return p ? p->transformPoint(inParent) : inParent;
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3{fromWorld() * glm::vec4{world, 1.0f}};
}

void Transform::translate(const Vec3& delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const Vec3& degrees, Space space) {
    const Quat turn = quatFromEuler(degrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes, on the left about the
        // world's.
        setLocalRotation(localRotation_ * turn);
    } else {
        setRotation(turn * rotation());
    }
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    if (glm::length(axis) < 1e-9f) return;
    const Quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // The offset from the point is turned and added back: 90 degrees about Y around the origin
    // takes (1, 0, 0) to (0, 0, -1).
    setPosition(point + turn * (position() - point));
    setRotation(turn * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 direction = target - position();
    // A target at the object's own position gives no direction to face, so the rotation stays.
    if (glm::length(direction) < 1e-6f) return;
    setRotation(lookRotation(direction, worldUp));
}

}  // namespace engine
