#include "Transform.h"

#include <array>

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

Transform::WorldPose Transform::worldPose() const {
    // Deeper chains than this are rare enough to take the three walks.
    constexpr std::size_t kMostLinks = 16;
    std::array<const Transform*, kMostLinks> chain{};
    std::size_t links = 0;
    for (const Transform* t = this; t; t = t->parent()) {
        if (links == kMostLinks) return {position(), rotation(), lossyScale()};
        chain[links++] = t;
    }
    // The same operations in the same order as position(), rotation() and lossyScale().
    Vec3 position = localPosition_;
    for (std::size_t i = 1; i < links; ++i) {
        const Transform& a = *chain[i];
        position = a.localPosition_ + a.localRotation_ * (a.localScale_ * position);
    }
    const Transform& root = *chain[links - 1];
    Quat rotation = root.localRotation_;
    Vec3 scale = root.localScale_;
    for (std::size_t i = links - 1; i-- > 0;) {
        rotation = glm::normalize(rotation * chain[i]->localRotation_);
        scale = scale * chain[i]->localScale_;
    }
    return {position, rotation, scale};
}

void Transform::setPosition(const Vec3& world) {
    const Transform* p = parent();
    setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

void Transform::setRotation(const Quat& world) {
    const Transform* p = parent();
    setLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

Transform::ParentFrame Transform::ParentFrame::of(const Transform* parent) {
    if (!parent) return {};
    return {parent, glm::inverse(parent->localToWorld()), glm::inverse(parent->rotation())};
}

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
