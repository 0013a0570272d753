#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "PoseWatch.h"

namespace engine {
class SceneObject;
}

namespace physics {

class BoxCollider;
class BulletScene;
class Rigidbody;

enum class EntryKind {
    /// A Rigidbody's object: one shape made of the solid colliders of its object and of the
    /// descendants that have no Rigidbody of their own.
    Body,
    /// A solid collider with no Rigidbody: still, or moved by its transform.
    Solid,
    /// A trigger volume: reports overlaps, pushes nothing.
    Trigger,
};

/// Internal to the physics module. One Bullet collision object and what it stands for. A body
/// entry lives as long as its Rigidbody (the vehicle keeps its btRigidBody); a collider's entry
/// as long as its BoxCollider. Either is in the world only while it counts (see PhysicsWorld).
class CollisionEntry {
public:
    /// A collider of a body's shape, and its pose relative to the body's object.
    struct Part {
        BoxCollider* collider;
        PoseWatch watch;
    };

    explicit CollisionEntry(Rigidbody& rigidbody);
    explicit CollisionEntry(BoxCollider& collider);
    ~CollisionEntry();
    CollisionEntry(const CollisionEntry&) = delete;
    CollisionEntry& operator=(const CollisionEntry&) = delete;

    EntryKind kind() const { return kind_; }
    bool isTrigger() const { return kind_ == EntryKind::Trigger; }
    bool isBody() const { return kind_ == EntryKind::Body; }
    /// Solid or Trigger, for a collider's entry out of the world.
    void setKind(EntryKind kind);

    Rigidbody* rigidbody() const { return rigidbody_; }
    BoxCollider* collider() const { return collider_; }
    /// The object whose transform places this entry.
    engine::SceneObject& object() const;
    btRigidBody& body() { return *body_; }
    const btRigidBody& body() const { return *body_; }
    bool isDynamic() const { return !body_->isStaticOrKinematicObject(); }
    /// Moved by its transform (kept here so that still colliders cost no look at Bullet).
    bool isKinematic() const { return kinematic_; }

    // --- membership, kept by BulletScene
    bool inWorld() const { return scene_ != nullptr; }
    BulletScene* scene() const { return scene_; }
    std::uint32_t serial() const { return serial_; }
    void setSerial(std::uint32_t serial) { serial_ = serial; }
    void joined(BulletScene* scene) { scene_ = scene; }
    void left() { scene_ = nullptr; }
    int group() const;
    int mask() const;
    /// The body entry this one belongs to (itself for a body, the body around a trigger
    /// volume), or none: entries with the same owner never meet.
    const CollisionEntry* ownerEntry() const { return isBody() ? this : owner_; }
    void setOwnerEntry(const CollisionEntry* owner) { owner_ = owner; }

    // --- shape
    const std::vector<Part>& parts() const { return parts_; }
    std::vector<Part>& parts() { return parts_; }
    /// Body entries: the solid colliders of the shape, in order; false when unchanged.
    bool setParts(const std::vector<BoxCollider*>& colliders);
    /// Drops a collider that stopped counting; the shape is rebuilt before the next step.
    void forgetPart(const BoxCollider& collider);
    /// Which collider others see for this entry: a collider on the body's own object first.
    BoxCollider* reportCollider() const;
    /// The collider of a compound child (Bullet's child index; -1 for a single box).
    BoxCollider* colliderAt(int childIndex) const;
    /// Builds the shape from the colliders at the objects' current poses and scales; a dynamic
    /// body's inertia follows.
    void rebuildShape();

    // --- motion
    /// Body entries: dynamic with `mass` kg, or kinematic (infinite mass, moved by its
    /// transform). `neverSleeps` keeps a dynamic body awake, as does Bullet's
    /// DISABLE_DEACTIVATION set on it by others, across kinematic spells too.
    void setMotion(bool kinematic, float mass, bool neverSleeps);
    /// Forgets that the body was kept awake.
    void allowSleeping();
    /// Where the object's transform puts the collision object now.
    btTransform targetPose() const;
    /// Watches the transform from now on and jumps to it.
    void place();
    /// A teleport: no velocity is derived; a dynamic body keeps its own velocity.
    void jumpTo(const btTransform& pose);
    /// A kinematic move to `pose` over the coming step of `step` seconds, at the velocity that
    /// covers the change in `seconds` (the game time the motion took: a tween moves once per
    /// frame, not once per step). Bullet then carries what rests on it. A collider's entry
    /// becomes kinematic for good.
    void glideTo(const btTransform& pose, btScalar seconds, btScalar step);
    /// One more step of the glide under way, with no new pose (several steps in one frame).
    void holdGlide(btScalar step);
    bool gliding() const { return gliding_; }
    /// Kinematic entries, once per step: awake while they move (so Bullet derives their
    /// velocity and wakes what they touch), asleep after a whole step at rest.
    void settle(bool moved);
    /// Kinematic, asleep and not gliding: until its transform changes, a step's settle leaves
    /// it as it is (Bullet wakes no kinematic object on its own).
    bool restsAsleep() const {
        return kinematic_ && !gliding_ && body_->getActivationState() == ISLAND_SLEEPING;
    }
    PoseWatch& watch() { return watch_; }

    // --- step bookkeeping, kept by PhysicsWorld
    bool shapeDirty = false;
    bool needsPlacement = false;
    bool awakeBeforeStep = false;
    /// Listed among the world's unsettled kinematic entries.
    bool unsettledListed = false;
    btVector3 velocityBeforeStep{0, 0, 0};
    /// A pose that was not finite was refused (logged once).
    bool refusedPose = false;
    /// Velocity at the start of the step for a dynamic body; the step's velocity otherwise.
    btVector3 contactVelocity() const;

private:
    void makeBody();
    void applyKindFlags();
    std::unique_ptr<btCollisionShape> buildBodyShape(
        std::vector<std::unique_ptr<btCollisionShape>>& children);
    void setShape(std::unique_ptr<btCollisionShape> shape,
                  std::vector<std::unique_ptr<btCollisionShape>> children);
    void updateInertia();

    EntryKind kind_;
    Rigidbody* rigidbody_ = nullptr;
    BoxCollider* collider_ = nullptr;
    const CollisionEntry* owner_ = nullptr;
    BulletScene* scene_ = nullptr;
    std::uint32_t serial_ = 0;

    std::unique_ptr<btCollisionShape> shape_;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<Part> parts_;
    PoseWatch watch_;
    float mass_ = 0.0f;
    bool kinematic_ = false;
    bool keptAwake_ = false;
    bool gliding_ = false;
    btVector3 glideLinear_{0, 0, 0};
    btVector3 glideAngular_{0, 0, 0};
    int stillSteps_ = 0;
};

}  // namespace physics
