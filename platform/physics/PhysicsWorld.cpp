/*
 * Keeps Bullet's world in line with the scene, steps it and answers ray and ball queries. Adding,
 * removing or changing components mostly just marks the state dirty; `prepare` does the work
 * later, before a step or a query: it resolves which colliders belong to which body, follows
 * changed transforms, then rebuilds shapes. `stepWorld` runs prepare, Bullet's step, the
 * write-back of poses and the contact collection in that order, each relying on the one before.
 * Entries are held by raw pointer in several lists, so whatever leaves the world must leave them
 * all.
 */
#include "PhysicsWorld.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "BoxCollider.h"
#include "BulletMath.h"
#include "BulletScene.h"
#include "CollisionEntry.h"
#include "ContactTracker.h"
#include "PhysicsWorldState.h"
#include "Rigidbody.h"
#include "SolidRayCallback.h"
#include "SolidSweepCallback.h"
#include "engine/Engine.h"

namespace physics {

namespace {

/// What a query met, as the engine sees it; none for an object that is not one of ours.
std::optional<RaycastHit> hitOf(const btCollisionObject& object, const btVector3& point,
                                const btVector3& normal, float distance, int child) {
    const auto* entry = static_cast<const CollisionEntry*>(object.getUserPointer());
    if (!entry) return std::nullopt;
    RaycastHit hit;
    hit.point = toEngine(point);
    hit.normal = toEngine(normal.normalized());
    hit.distance = distance;
    hit.collider = entry->colliderAt(child);
    hit.rigidbody = entry->rigidbody();
    return hit;
}

}  // namespace

PhysicsWorld::State::State(engine::Engine& e) : engine(e) {
    // Listening starts with the world, so that `collectOwnsToSync` can later drain the changes
    // noted since its last run.
    engine.transformChanges().listen();
}

// The walk starts at the collider's own object and stops at the first object with a listed body,
// so with bodies on both a car and its door, a box on the door belongs to the door.
Rigidbody* PhysicsWorld::State::ownerOf(const BoxCollider& collider) const {
    for (const engine::SceneObject* o = &collider.object(); o; o = o->parent()) {
        auto it = bodyByObject.find(o);
        if (it != bodyByObject.end()) return it->second;
    }
    return nullptr;
}

// Takes the collider's own entry out of the scene and out of all the lists that point to it; does
// nothing when the entry is missing or not in the world.
void PhysicsWorld::State::dropOwn(BoxCollider& collider) {
    CollisionEntry* own = collider.ownEntryIfAny();
    if (!own || !own->inWorld()) return;
    scene.remove(*own);
    std::erase(standalone, own);
    if (own->unsettledListed) std::erase(unsettledOwns, own);
    own->unsettledListed = false;
    auto it = standaloneByObject.find(&collider.object());
    if (it == standaloneByObject.end()) return;
    std::erase(it->second, own);
    if (it->second.empty()) standaloneByObject.erase(it);
}

void PhysicsWorld::State::keepOwn(BoxCollider& collider, Rigidbody* owner) {
    CollisionEntry& own = collider.ownEntry();
    const EntryKind kind = collider.isTrigger() ? EntryKind::Trigger : EntryKind::Solid;
    const CollisionEntry* ownerEntry = owner ? &owner->entry() : nullptr;
    // An entry whose kind and owner are unchanged is left alone: removing and adding it again
    // would make its current contacts count as new ones.
    if (own.inWorld() && own.kind() == kind && own.ownerEntry() == ownerEntry) return;
    dropOwn(collider);
    own.setKind(kind);
    own.setOwnerEntry(ownerEntry);
    // The shape and pose are set before the entry joins, so Bullet first meets it where it really
    // is.
    own.rebuildShape();
    own.place();
    scene.add(own);
    standalone.push_back(&own);
    standaloneByObject[&collider.object()].push_back(&own);
    listIfUnsettled(own);
}

// The flag on the entry stands in for a search of the list, so whoever unlists an entry must clear
// it too.
void PhysicsWorld::State::listIfUnsettled(CollisionEntry& entry) {
    if (!entry.isKinematic() || entry.unsettledListed) return;
    entry.unsettledListed = true;
    unsettledOwns.push_back(&entry);
}

void PhysicsWorld::State::dropSettled() {
    std::erase_if(unsettledOwns, [](CollisionEntry* entry) {
        if (!entry->restsAsleep()) return false;
        entry->unsettledListed = false;
        return true;
    });
}

// A solid collider under a body becomes a part of that body's shape and loses its own entry; a
// trigger, or a collider with no body above it, keeps its own. A car with two solid boxes and one
// trigger thus gives a body with two parts and one standalone entry, whose owner is the car's
// entry so that the pair filter keeps the two apart.
void PhysicsWorld::State::resolve() {
    dirty = false;
    std::unordered_map<const Rigidbody*, std::size_t> index;
    for (std::size_t i = 0; i < bodies.size(); ++i) index[bodies[i]] = i;
    std::vector<std::vector<BoxCollider*>> parts(bodies.size());
    for (BoxCollider* c : colliders) {
        Rigidbody* owner = ownerOf(*c);
        c->setAttachedRigidbody(owner);
        if (owner && !c->isTrigger()) {
            parts[index[owner]].push_back(c);
            dropOwn(*c);
        } else {
            keepOwn(*c, owner);
        }
    }
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        CollisionEntry& entry = bodies[i]->entry();
        const bool changed = entry.setParts(parts[i]);
        // A joining body needs its shape at once; one already in the world is just marked, and
        // `prepare` rebuilds it after the transforms are read, so several changes cost one
        // rebuild.
        if (!entry.inWorld()) {
            entry.rebuildShape();
            entry.place();
            scene.add(entry);
        } else if (changed) {
            entry.shapeDirty = true;
        }
    }
}

// A pose that is not finite is refused before it reaches Bullet, and the log line is written just
// when the flag is not yet set, not on each refusal.
bool PhysicsWorld::State::follow(CollisionEntry& entry, bool glide, double elapsed, double step) {
    const btTransform pose = entry.targetPose();
    if (!isFinite(pose)) {
        if (!entry.refusedPose)
            engine.log().write("physics: ignored a pose that is not a number on " +
                               entry.object().path());
        entry.refusedPose = true;
        return false;
    }
    if (!glide) {
        entry.jumpTo(pose);
        return true;
    }
    // A second step in the same frame sees a change made since the first: it took one step.
    const double seconds = elapsed > 1e-9 ? elapsed : step;
    entry.glideTo(pose, static_cast<btScalar>(seconds), static_cast<btScalar>(step));
    return true;
}

void PhysicsWorld::State::syncBody(Rigidbody& body, double elapsed, double step, bool forStep) {
    CollisionEntry& entry = body.entry();
    // Applied before the poll, so that a pending move is seen as a change in this same pass.
    const bool stepMove = body.applyPendingMove();
    const PoseWatch::Change change = entry.watch().poll();
    bool moved = false;
    if (change.reparented) {
        dirty = true;
        entry.needsPlacement = true;
        entry.shapeDirty = true;
        moved = true;
    } else {
        if (change.rescaled) entry.shapeDirty = true;
        for (CollisionEntry::Part& part : entry.parts()) {
            const PoseWatch::Change partChange = part.watch.poll();
            if (partChange.reparented) dirty = true;
            if (partChange.any()) entry.shapeDirty = true;
        }
        const bool kinematic = entry.isKinematic();
        if (change.moved) {
            const bool glide = kinematic && (stepMove || change.continuous);
            // Passing 0 for a step move makes `follow` fall back to the step's length, so the move
            // is spread over one step and not over the time since the last look.
            moved = follow(entry, glide, stepMove ? 0.0 : elapsed, step);
        } else if (forStep && elapsed <= 1e-9 && kinematic && entry.gliding()) {
            // With no game time gone by since the last look, the missing change does not mean the
            // object stopped: the glide is held, and `moved` keeps `settle` from taking it for a
            // stop.
            entry.holdGlide(static_cast<btScalar>(step));
            moved = true;
        }
    }
    if (forStep) entry.settle(moved);
    // `writeBack` reads this after the step: a body that falls asleep during the step must still
    // write its last pose.
    entry.awakeBeforeStep = entry.body().isActive();
    entry.velocityBeforeStep = entry.body().getLinearVelocity();
}

// The counterpart of `syncBody` for a collider's own entry. Shape and placement work is left to
// the end of `prepare`, which skips its pass over the standalone entries unless `ownsToRedo` is
// set.
void PhysicsWorld::State::syncOwn(CollisionEntry& entry, double elapsed, double step,
                                  bool forStep) {
    const PoseWatch::Change change = entry.watch().poll();
    bool moved = false;
    if (change.reparented) {
        dirty = true;
        entry.needsPlacement = true;
        ownsToRedo = true;
        moved = true;
    } else if (change.rescaled) {
        entry.shapeDirty = true;
        ownsToRedo = true;
        moved = true;
    } else if (change.moved) {
        moved = follow(entry, change.continuous, elapsed, step);
    } else if (forStep && elapsed <= 1e-9 && entry.gliding()) {
        entry.holdGlide(static_cast<btScalar>(step));
        moved = true;
    }
    if (forStep && entry.isKinematic()) entry.settle(moved);
}

void PhysicsWorld::State::prepare(double step, bool forStep) {
    const double now = engine.gameTime();
    // Zero when two steps run at the same game time, which is how a second step in one frame is
    // recognised.
    const double elapsed = now - preparedAt;
    preparedAt = now;
    if (dirty) resolve();
    for (Rigidbody* body : bodies) syncBody(*body, elapsed, step, forStep);
    collectOwnsToSync(forStep);
    for (CollisionEntry* entry : toSync) {
        syncOwn(*entry, elapsed, step, forStep);
        listIfUnsettled(*entry);
    }
    // Comes after the loop above because `syncOwn` is what settles the entries this looks at.
    if (forStep) dropSettled();
    // A collider that changed parent may now belong to another body.
    if (dirty) resolve();
    for (Rigidbody* body : bodies) {
        CollisionEntry& entry = body->entry();
        if (entry.shapeDirty) entry.rebuildShape();
        if (entry.needsPlacement) entry.place();
    }
    if (!ownsToRedo) return;
    ownsToRedo = false;
    for (CollisionEntry* entry : standalone) {
        // Unlike a body, an own entry is placed again when its shape alone changed.
        if (!entry->shapeDirty && !entry->needsPlacement) continue;
        if (entry->shapeDirty) entry->rebuildShape();
        entry->place();
    }
}

// Walks the whole subtree, because moving an object also moves the colliders on its descendants.
void PhysicsWorld::State::collectBelow(const engine::SceneObject& object) {
    auto it = standaloneByObject.find(&object);
    if (it != standaloneByObject.end())
        toSync.insert(toSync.end(), it->second.begin(), it->second.end());
    for (const auto& child : object.children()) collectBelow(*child);
}

void PhysicsWorld::State::collectOwnsToSync(bool forStep) {
    // Between steps an entry whose transforms did not change has nothing to do: a glide goes
    // on, and a stop puts it to sleep, only at a step.
    toSync.clear();
    if (forStep) toSync.assign(unsettledOwns.begin(), unsettledOwns.end());
    engine.transformChanges().drain([this](const engine::Transform& changed) {
        // A changed ancestor brings this subtree in too.
        for (const engine::Transform* t = changed.parent(); t; t = t->parent())
            if (engine::TransformChanges::isNoted(*t)) return;
        collectBelow(changed.object());
    });
    // Sorting by serial gives the order of joining, whatever order the changes were noted in. It
    // also puts duplicates side by side for `unique`: an unsettled entry below a changed transform
    // is listed twice.
    std::sort(toSync.begin(), toSync.end(), [](const CollisionEntry* a, const CollisionEntry* b) {
        return a->serial() < b->serial();
    });
    toSync.erase(std::unique(toSync.begin(), toSync.end()), toSync.end());
}

void PhysicsWorld::State::writeBack() {
    for (Rigidbody* body : bodies) {
        CollisionEntry& entry = body->entry();
        // For kinematic bodies the transform leads and Bullet follows, so nothing is written back
        // for them.
        if (!entry.isDynamic() || !(entry.awakeBeforeStep || entry.body().isActive())) continue;
        const btTransform& pose = entry.body().getWorldTransform();
        engine::Transform& t = body->transform();
        t.setPosition(toEngine(pose.getOrigin()));
        t.setRotation(toEngine(pose.getRotation()));
        // Without this the next poll would take the pose just written for a change from outside
        // and make the body jump.
        entry.watch().acceptOwnPose();
    }
}

PhysicsWorld::PhysicsWorld(engine::Engine& engine) : state_(std::make_unique<State>(engine)) {}

// Defined here because the header just declares State, and the unique_ptr needs the full type to
// delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::stepWorld(double stepSeconds) {
    State& s = *state_;
    s.prepare(stepSeconds, true);
    s.stepping = true;
    s.scene.step(stepSeconds);
    s.stepping = false;
    s.writeBack();
    s.tracker.collect(s.scene.world());
}

void PhysicsWorld::deliverReports() {
    state_->tracker.deliver();
}

std::optional<RaycastHit> PhysicsWorld::raycast(const engine::Vec3& from, const engine::Vec3& to) {
    State& s = *state_;
    // A segment of no length has no direction to search along, so it counts as a miss, as do ends
    // that are not finite.
    if (!isFinite(from) || !isFinite(to) || from == to) return std::nullopt;
    // Inside Bullet's step (a vehicle's action) the world must not change under it.
    if (!s.stepping) s.prepare(engine::kFixedStep, false);
    const btVector3 start = toBullet(from);
    const btVector3 end = toBullet(to);
    SolidRayCallback callback(start, end);
    s.scene.world().rayTest(start, end, callback);
    if (!callback.hasHit()) return std::nullopt;
    // The callback gives the hit as a fraction of the segment: 0.25 on a segment 8 units long is a
    // distance of 2.
    return hitOf(*callback.m_collisionObject, callback.m_hitPointWorld, callback.m_hitNormalWorld,
                 callback.m_closestHitFraction * (end - start).length(), callback.childIndex());
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(const engine::Vec3& from, const engine::Vec3& to,
                                                   float radius, const Rigidbody* ignored) {
    State& s = *state_;
    if (!isFinite(from) || !isFinite(to) || from == to) return std::nullopt;
    if (!std::isfinite(radius) || radius <= 0.0f) return std::nullopt;
    if (!s.stepping) s.prepare(engine::kFixedStep, false);
    const btVector3 start = toBullet(from);
    const btVector3 end = toBullet(to);
    const btCollisionObject* skip = ignored ? &ignored->entry().body() : nullptr;
    SolidSweepCallback callback(start, end, skip);
    const btSphereShape ball(radius);
    // A ball looks the same however it is turned, so the sweep uses one fixed rotation at both
    // ends.
    const btQuaternion still = btQuaternion::getIdentity();
    s.scene.world().convexSweepTest(&ball, btTransform(still, start), btTransform(still, end),
                                    callback);
    if (!callback.hasHit()) return std::nullopt;
    return hitOf(*callback.m_hitCollisionObject, callback.m_hitPointWorld,
                 callback.m_hitNormalWorld, callback.m_closestHitFraction * (end - start).length(),
                 callback.childIndex());
}

void PhysicsWorld::addBody(Rigidbody& body) {
    State& s = *state_;
    // One body per object: the second is not listed, so a later `removeBody` for it finds nothing
    // and leaves the first in place.
    if (s.bodyByObject.contains(&body.object())) {
        s.engine.log().write("physics: a second Rigidbody on " + body.object().path() +
                             " is ignored");
        return;
    }
    s.bodies.push_back(&body);
    s.bodyByObject[&body.object()] = &body;
    s.dirty = true;
}

void PhysicsWorld::removeBody(Rigidbody& body) {
    State& s = *state_;
    auto it = std::find(s.bodies.begin(), s.bodies.end(), &body);
    if (it == s.bodies.end()) return;
    s.bodies.erase(it);
    s.bodyByObject.erase(&body.object());
    s.scene.remove(body.entry());
    // Its colliders may go before it comes back: it holds none while out.
    body.entry().setParts({});
    s.dirty = true;
}

void PhysicsWorld::addCollider(BoxCollider& collider) {
    state_->colliders.push_back(&collider);
    state_->dirty = true;
}

// The collider is detached from its entry and its body at once instead of at the next resolve,
// since these hold plain pointers to it and it may be gone by then.
void PhysicsWorld::removeCollider(BoxCollider& collider) {
    State& s = *state_;
    std::erase(s.colliders, &collider);
    s.dropOwn(collider);
    if (Rigidbody* owner = collider.attachedRigidbody()) owner->entry().forgetPart(collider);
    collider.setAttachedRigidbody(nullptr);
    s.dirty = true;
}

// Both marks are needed: resolving handles a changed trigger flag, which can move the collider
// between a body's shape and an entry of its own, while the shape mark handles a new size or
// centre, which leaves the membership as it was.
void PhysicsWorld::colliderChanged(BoxCollider& collider) {
    State& s = *state_;
    s.dirty = true;
    if (Rigidbody* owner = collider.attachedRigidbody()) {
        owner->entry().shapeDirty = true;
    } else if (CollisionEntry* own = collider.ownEntryIfAny()) {
        own->shapeDirty = true;
        s.ownsToRedo = true;
    }
}

}  // namespace physics
