/*
 * Ties one btRigidBody to a Rigidbody or to a single collider and keeps its shape, mass and pose
 * in line with the scene objects. Shape and motion changes run inside BulletScene::modify while
 * the entry is in a world, and directly otherwise. A pose arrives either through jumpTo, which
 * leaves no derived velocity, or through glideTo and holdGlide, which arrange the two transforms
 * from which Bullet derives one; settle then decides when a kinematic body sleeps. The btRigidBody
 * is made once, in the constructor, and stays the same through each change of shape.
 */
#include "CollisionEntry.h"

#include <algorithm>
#include <cmath>

#include "BoxCollider.h"
#include "BulletMath.h"
#include "BulletScene.h"
#include "CollisionGroups.h"
#include "Rigidbody.h"
#include "engine/SceneObject.h"

namespace physics {

namespace {

/// Half a centimetre: the thinnest half-extent a box gets (a flat box still collides).
constexpr float kMinHalfExtent = 0.005f;

// The absolute value lets mirrored scales work: size (2, 1, 0) at scale (-1, 1, 1) gives (1, 0.5,
// 0.005).
btVector3 halfExtents(const engine::Vec3& size, const engine::Vec3& scale) {
    const engine::Vec3 half = glm::abs(size * scale) * 0.5f;
    return {std::max(half.x, kMinHalfExtent), std::max(half.y, kMinHalfExtent),
            std::max(half.z, kMinHalfExtent)};
}

}  // namespace

CollisionEntry::CollisionEntry(Rigidbody& rigidbody)
    : kind_(EntryKind::Body), rigidbody_(&rigidbody) {
    makeBody();
}

CollisionEntry::CollisionEntry(BoxCollider& collider)
    : kind_(collider.isTrigger() ? EntryKind::Trigger : EntryKind::Solid), collider_(&collider) {
    makeBody();
    applyKindFlags();
}

// Runs before the members are destroyed, so the world has let go of the body before the body and
// its shapes are freed.
CollisionEntry::~CollisionEntry() {
    if (scene_) scene_->remove(*this);
}

// Mass 0 makes Bullet treat the new body as static until updateInertia gives it a mass. The user
// pointer is the way back from a Bullet object to its entry.
void CollisionEntry::makeBody() {
    shape_ = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape_.get());
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
}

// A body entry stays one, and a collider's entry cannot become one. The entry must be out of the
// world because Bullet receives the new group and mask only when insert() next reads them.
void CollisionEntry::setKind(EntryKind kind) {
    if (kind_ == kind || isBody() || kind == EntryKind::Body) return;
    kind_ = kind;
    applyKindFlags();
}

void CollisionEntry::applyKindFlags() {
    int flags = body_->getCollisionFlags();
    if (isTrigger()) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    } else {
        flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    body_->setCollisionFlags(flags);
}

engine::SceneObject& CollisionEntry::object() const {
    return isBody() ? rigidbody_->object() : collider_->object();
}

// A body with no parts has nothing to collide with, so it gets group 0, which matches no mask bit.
int CollisionEntry::group() const {
    switch (kind_) {
        case EntryKind::Body:
            if (parts_.empty()) return 0;
            return kinematic_ ? groups::kKinematic : groups::kDynamic;
        case EntryKind::Solid:
            return groups::kStatic;
        case EntryKind::Trigger:
            return groups::kTrigger;
    }
    return 0;
}

int CollisionEntry::mask() const {
    switch (kind_) {
        case EntryKind::Body:
            if (parts_.empty()) return 0;
            return kinematic_ ? groups::kKinematicMask : groups::kDynamicMask;
        case EntryKind::Solid:
            return groups::kStaticMask;
        case EntryKind::Trigger:
            return groups::kTriggerMask;
    }
    return 0;
}

// Order matters, since part i is child i of the compound: {A, B} against {B, A} counts as a
// change. The shape itself is not touched here; a true result tells the caller that it no longer
// fits.
bool CollisionEntry::setParts(const std::vector<BoxCollider*>& colliders) {
    const bool same = std::equal(colliders.begin(), colliders.end(), parts_.begin(), parts_.end(),
                                 [](BoxCollider* c, const Part& p) { return c == p.collider; });
    if (same) return false;
    parts_.clear();
    for (BoxCollider* c : colliders) parts_.push_back(Part{c, {}});
    return true;
}

// The pointer goes at once, so no later rebuild can follow it to a collider that has stopped
// counting.
void CollisionEntry::forgetPart(const BoxCollider& collider) {
    const auto count =
        std::erase_if(parts_, [&](const Part& p) { return p.collider == &collider; });
    if (count > 0) shapeDirty = true;
}

BoxCollider* CollisionEntry::reportCollider() const {
    if (!isBody()) return collider_;
    for (const Part& p : parts_)
        if (&p.collider->object() == &rigidbody_->object()) return p.collider;
    return parts_.empty() ? nullptr : parts_.front().collider;
}

// An index outside the parts falls back to the first one: with three parts, 2 gives the third,
// while -1 and 3 give the first. A body without parts gives null.
BoxCollider* CollisionEntry::colliderAt(int childIndex) const {
    if (!isBody()) return collider_;
    if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= parts_.size())
        return parts_.empty() ? nullptr : parts_.front().collider;
    return parts_[static_cast<std::size_t>(childIndex)].collider;
}

void CollisionEntry::setShape(std::unique_ptr<btCollisionShape> shape,
                              std::vector<std::unique_ptr<btCollisionShape>> children) {
    // The old shape goes only after the body lets go of it.
    body_->setCollisionShape(shape.get());
    // The old compound is freed before its child boxes, which it points to but does not own.
    shape_ = std::move(shape);
    childShapes_ = std::move(children);
}

// The compound only points to its boxes, so they are handed back through `children` and must live
// as long as it does.
std::unique_ptr<btCollisionShape> CollisionEntry::buildBodyShape(
    std::vector<std::unique_ptr<btCollisionShape>>& children) {
    engine::SceneObject& root = rigidbody_->object();
    const engine::Transform& rootTransform = root.transform();
    const engine::Vec3 rootScale = rootTransform.lossyScale();
    // One box at the body's origin needs no compound around it.
    if (parts_.size() == 1 && &parts_.front().collider->object() == &root &&
        parts_.front().collider->center() == engine::Vec3{0, 0, 0}) {
        return std::make_unique<btBoxShape>(
            halfExtents(parts_.front().collider->size(), rootScale));
    }
    // Takes world offsets into the body's frame. Only rotation and position are undone, as a
    // Bullet pose carries no scale. For a body at (10, 0, 0) turned 90 degrees about Y, a box
    // centre at world (10, 0, 2) becomes local (-2, 0, 0).
    const engine::Quat toRoot = glm::inverse(glm::normalize(rootTransform.rotation()));
    const engine::Vec3 rootPosition = rootTransform.position();
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts_.size()));
    for (Part& part : parts_) {
        const BoxCollider& c = *part.collider;
        const engine::Transform& t = c.object().transform();
        btTransform local;
        std::unique_ptr<btBoxShape> box;
        if (&c.object() == &root) {
            local = btTransform(btQuaternion::getIdentity(), toBullet(c.center() * rootScale));
            box = std::make_unique<btBoxShape>(halfExtents(c.size(), rootScale));
        } else {
            // Going through world space includes the scale and rotation of each object between the
            // body and this collider.
            const engine::Vec3 worldCenter = t.transformPoint(c.center());
            local = btTransform(toBullet(glm::normalize(toRoot * t.rotation())),
                                toBullet(toRoot * (worldCenter - rootPosition)));
            box = std::make_unique<btBoxShape>(halfExtents(c.size(), t.lossyScale()));
        }
        compound->addChildShape(local, box.get());
        children.push_back(std::move(box));
        part.watch.reset(c.object(), &root);
    }
    return compound;
}

void CollisionEntry::rebuildShape() {
    shapeDirty = false;
    auto rebuild = [this] {
        if (isBody()) {
            std::vector<std::unique_ptr<btCollisionShape>> children;
            std::unique_ptr<btCollisionShape> shape = buildBodyShape(children);
            setShape(std::move(shape), std::move(children));
            updateInertia();
        } else {
            // The box is built around its own origin; the collider's centre goes into the pose
            // instead, in targetPose.
            const engine::Vec3 scale = collider_->object().transform().lossyScale();
            setShape(std::make_unique<btBoxShape>(halfExtents(collider_->size(), scale)), {});
        }
    };
    if (scene_) {
        scene_->modify(*this, rebuild);
    } else {
        rebuild();
    }
}

// Must run after the shape is in place, since the inertia is computed from it. A kinematic body is
// skipped so that it keeps zero mass; mass_ still remembers the value for its return to dynamic.
void CollisionEntry::updateInertia() {
    if (!isBody() || kinematic_) return;
    btVector3 inertia(0, 0, 0);
    shape_->calculateLocalInertia(mass_, inertia);
    body_->setMassProps(mass_, inertia);
    body_->updateInertiaTensor();
}

void CollisionEntry::setMotion(bool kinematic, float mass, bool neverSleeps) {
    auto change = [this, kinematic, mass, neverSleeps] {
        // Whoever keeps the body awake (a vehicle's chassis) still wants it after a kinematic
        // spell, during which the body sleeps while it stands still.
        if (body_->getActivationState() == DISABLE_DEACTIVATION) keptAwake_ = true;
        const bool wasKinematic = kinematic_;
        mass_ = mass;
        kinematic_ = kinematic;
        const int flags = body_->getCollisionFlags();
        if (kinematic) {
            body_->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body_->setMassProps(0.0f, btVector3(0, 0, 0));
            body_->updateInertiaTensor();
            // Forced because Bullet's plain setter does not leave DISABLE_DEACTIVATION. From here
            // settle() decides when the body sleeps.
            body_->forceActivationState(ACTIVE_TAG);
            body_->setLinearVelocity(btVector3(0, 0, 0));
            body_->setAngularVelocity(btVector3(0, 0, 0));
            return;
        }
        body_->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        updateInertia();
        // A body that was already dynamic and arrives here asleep is left so, unless something
        // wants it kept awake.
        if (!wasKinematic && body_->getActivationState() == ISLAND_SLEEPING && !neverSleeps &&
            !keptAwake_)
            return;
        body_->forceActivationState(neverSleeps || keptAwake_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        body_->setDeactivationTime(0.0f);
    };
    if (scene_) {
        scene_->modify(*this, change);
    } else {
        change();
    }
}

// This is the one place that clears keptAwake_. A body made with `neverSleeps` carries
// DISABLE_DEACTIVATION, which the next setMotion records as a wish to stay awake, so passing false
// there is not enough to let it sleep again.
void CollisionEntry::allowSleeping() {
    keptAwake_ = false;
    if (!kinematic_) body_->forceActivationState(ACTIVE_TAG);
}

btTransform CollisionEntry::targetPose() const {
    const engine::Transform::WorldPose world = object().transform().worldPose();
    btTransform pose(toBullet(glm::normalize(world.rotation)), toBullet(world.position));
    if (!isBody()) {
        // The centre is scaled, then turned into world space: centre (0, 1, 0) at scale 2 with no
        // rotation lifts the box 2 units above its object.
        const engine::Vec3 offset = collider_->center() * world.lossyScale;
        pose.setOrigin(pose.getOrigin() + quatRotate(pose.getRotation(), toBullet(offset)));
    }
    return pose;
}

void CollisionEntry::place() {
    watch_.reset(object(), nullptr);
    needsPlacement = false;
    jumpTo(targetPose());
}

void CollisionEntry::jumpTo(const btTransform& pose) {
    const bool dynamic = isDynamic();
    // What rested on a collider that jumps away must not hang in the air asleep.
    if (scene_ && !dynamic) scene_->wakeAround(*body_);
    body_->setWorldTransform(pose);
    // With both transforms equal, Bullet finds no distance travelled and derives no velocity from
    // the jump.
    body_->setInterpolationWorldTransform(pose);
    gliding_ = false;
    if (dynamic) {
        body_->activate(true);
    } else {
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        body_->setInterpolationLinearVelocity(btVector3(0, 0, 0));
        body_->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    }
    if (!scene_) return;
    // The world does not refresh the bounds of objects at rest, so the new place must be reported
    // by hand. The second wake-up covers what lies around the destination.
    scene_->world().updateSingleAabb(body_.get());
    if (!dynamic) scene_->wakeAround(*body_);
}

// `seconds` must be above zero, as the velocity is the change divided by it. A tween that moves
// 0.1 units in a 1/30 s frame gives 3 units per second; with a step of 1/60 s, holdGlide then sets
// the start 0.05 units behind the new pose.
void CollisionEntry::glideTo(const btTransform& pose, btScalar seconds, btScalar step) {
    // The entry need not rejoin the world for this: a Solid entry's group and mask do not depend
    // on kinematic_.
    if (!kinematic_) {
        kinematic_ = true;
        body_->setCollisionFlags(body_->getCollisionFlags() |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    btTransformUtil::calculateVelocity(body_->getWorldTransform(), pose, seconds, glideLinear_,
                                       glideAngular_);
    gliding_ = true;
    body_->setWorldTransform(pose);
    // Needs the new pose already set, because it integrates backwards from there.
    holdGlide(step);
    if (scene_) scene_->world().updateSingleAabb(body_.get());
}

void CollisionEntry::holdGlide(btScalar step) {
    // Bullet derives a kinematic body's velocity from where it was put back then to where it
    // is: place that start so that it derives the glide's velocity.
    btTransform from;
    btTransformUtil::integrateTransform(body_->getWorldTransform(), -glideLinear_, -glideAngular_,
                                        step, from);
    body_->setInterpolationWorldTransform(from);
}

void CollisionEntry::settle(bool moved) {
    if (!kinematic_) return;
    // Noted now because the forced sleep below would wipe out this state.
    if (body_->getActivationState() == DISABLE_DEACTIVATION) keptAwake_ = true;
    if (!moved) gliding_ = false;
    if (moved) {
        stillSteps_ = 0;
        if (body_->getActivationState() == ISLAND_SLEEPING) body_->forceActivationState(ACTIVE_TAG);
        return;
    }
    // The first still step only counts to 1 and returns; the second reaches 2 and puts the body to
    // sleep. Any move in between starts the count again.
    if (body_->getActivationState() == ISLAND_SLEEPING || ++stillSteps_ < 2) return;
    // A whole step at rest has derived a zero velocity; asleep it keeps it and wakes nothing.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setInterpolationWorldTransform(body_->getWorldTransform());
    body_->forceActivationState(ISLAND_SLEEPING);
}

// Solving contacts changes a dynamic body's velocity during the step. A ball that lands at 5 units
// per second and stops therefore still reports 5, not 0.
btVector3 CollisionEntry::contactVelocity() const {
    return isDynamic() ? velocityBeforeStep : body_->getLinearVelocity();
}

}  // namespace physics
