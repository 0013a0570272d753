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
    /// A collider's own entry in the world, with what lets a still one be passed over at a
    /// glance: most colliders of a level never move, and every step looks at each of them.
    struct Own {
        CollisionEntry* entry;
        const engine::SceneObject* object;
        /// The object is a root and the entry neither moves by itself nor glides: the pose
        /// below decides whether to look further.
        bool atAGlance = false;
        engine::Vec3 position{0, 0, 0};
        engine::Quat rotation{1, 0, 0, 0};
        engine::Vec3 scale{1, 1, 1};

        bool unchanged() const {
            if (!atAGlance || object->parent()) return false;
            const engine::Transform& t = object->transform();
            return t.localPosition() == position && t.localRotation() == rotation &&
                   t.localScale() == scale;
        }
        void remember();
    };
    /// In the order they joined.
    std::vector<Own> standalone;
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
