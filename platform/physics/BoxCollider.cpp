/*
 * Holds a box's size, centre and trigger flag and tells the physics world when they change.
 * onEnable registers the box with the world service and onDisable takes it out again. While it is
 * registered, a setter that accepts its value ends in changed(), which hands the box to the world.
 */
#include "BoxCollider.h"

#include <cmath>

#include "CollisionEntry.h"
#include "PhysicsWorld.h"
#include "Rigidbody.h"
#include "engine/Engine.h"
#include "engine/FieldVisitor.h"

namespace physics {

namespace {

bool finite(const engine::Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

BoxCollider::BoxCollider() = default;

BoxCollider::~BoxCollider() = default;

PhysicsWorld& BoxCollider::world() const {
    return engine().service<PhysicsWorld>();
}

void BoxCollider::reflect(engine::FieldVisitor& visitor) {
    visitor.field("size", size_);
    visitor.field("center", center_);
    visitor.field("isTrigger", isTrigger_);
}

void BoxCollider::onEnable() {
    world().addCollider(*this);
    registered_ = true;
}

// The flag makes a call without a matching onEnable do nothing.
void BoxCollider::onDisable() {
    if (!registered_) return;
    registered_ = false;
    world().removeCollider(*this);
}

CollisionEntry& BoxCollider::ownEntry() {
    if (!ownEntry_) ownEntry_ = std::make_unique<CollisionEntry>(*this);
    return *ownEntry_;
}

void BoxCollider::setAttachedRigidbody(Rigidbody* body) {
    attachedRigidbody_ = body;
}

void BoxCollider::changed() {
    if (registered_) world().colliderChanged(*this);
}

// A size with a NaN or infinite component is refused whole and the old one stays, without a word
// to the caller.
void BoxCollider::setSize(const engine::Vec3& size) {
    if (!finite(size)) return;
    size_ = size;
    changed();
}

void BoxCollider::setCenter(const engine::Vec3& center) {
    if (!finite(center)) return;
    center_ = center;
    changed();
}

void BoxCollider::setTrigger(bool isTrigger) {
    if (isTrigger_ == isTrigger) return;
    isTrigger_ = isTrigger;
    changed();
}

}  // namespace physics
