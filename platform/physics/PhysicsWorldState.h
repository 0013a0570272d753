#pragma once

#include <unordered_map>
#include <vector>

#include "BulletScene.h"
#include "ContactTracker.h"
#include "PhysicsWorld.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace physics {

class CollisionEntry;

/// Internal to the physics module: what a PhysicsWorld keeps.
struct PhysicsWorld::State {
    explicit State(engine::Engine& engine);

    /// The nearest Rigidbody at or above the collider's object.
    Rigidbody* ownerOf(const BoxCollider& collider) const;
    /// Works out which colliders make up which body and which stand alone, and brings the
    /// world in line: entries join, leave or change kind, shapes are marked for rebuilding.
    void resolve();
    void keepOwn(BoxCollider& collider, Rigidbody* owner);
    void dropOwn(BoxCollider& collider);
    /// Before a step of `step` seconds (`forStep`) or a ray: membership, then changed
    /// transforms, then shapes.
    void prepare(double step, bool forStep);
    void syncBody(Rigidbody& body, double elapsed, double step, bool forStep);
    void syncOwn(CollisionEntry& entry, double elapsed, double step, bool forStep);
    /// The colliders' own entries that the transforms changed since the last look may have
    /// moved, with the unsettled ones before a step, in the order they joined.
    void collectOwnsToSync(bool forStep);
    /// Lists a kinematic entry among the unsettled ones, once.
    void listIfUnsettled(CollisionEntry& entry);
    /// After the step's settling: unlists those asleep at rest, which a step leaves alone.
    void dropSettled();
    /// Adds the own entries on `object` and below it to `toSync`.
    void collectBelow(const engine::SceneObject& object);
    /// Follows a change of the entry's transform seen `elapsed` seconds of game time after the
    /// last look: a glide or a jump. True when the entry moved.
    bool follow(CollisionEntry& entry, bool glide, double elapsed, double step);
    /// After a step: dynamic bodies that were awake write their pose to their transform.
    void writeBack();

    engine::Engine& engine;
    BulletScene scene;
    ContactTracker tracker;
    /// Active and enabled, in the order they became so.
    std::vector<Rigidbody*> bodies;
    std::unordered_map<const engine::SceneObject*, Rigidbody*> bodyByObject;
    std::vector<BoxCollider*> colliders;
    /// Colliders' own entries in the world, in the order they joined (which is the order of
    /// their serials).
    std::vector<CollisionEntry*> standalone;
    /// The same by object, to find those a changed transform moves.
    std::unordered_map<const engine::SceneObject*, std::vector<CollisionEntry*>> standaloneByObject;
    /// The kinematic ones not yet asleep at rest: each step looks at them, moved or not (a
    /// glide goes on, a stop puts them to sleep). A step looks at no other collider unless a
    /// transform at or above it changed, so its cost follows what moves, not what could.
    std::vector<CollisionEntry*> unsettledOwns;
    /// Scratch for prepare: the entries to look at this time.
    std::vector<CollisionEntry*> toSync;
    /// Game time of the last prepare (seconds).
    double preparedAt = 0.0;
    /// Membership changed since the last resolve.
    bool dirty = false;
    /// Some collider's own entry waits for a new shape or a placement.
    bool ownsToRedo = false;
    /// Bullet is inside its step.
    bool stepping = false;
};

}  // namespace physics
