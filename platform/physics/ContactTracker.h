#pragma once

#include <cstdint>
#include <vector>

#include "engine/Collision.h"
#include "engine/Ref.h"

class btCollisionWorld;
class btPersistentManifold;

namespace engine {
class SceneObject;
}

namespace physics {

class BoxCollider;
class CollisionEntry;
class Rigidbody;

/// Internal to the physics module. Finds, after each step, which pairs of collision objects
/// touch or overlap, compares them with the step before, and delivers the reports that follow.
///
/// A pair is named by the serials of its two entries, so an object that leaves and joins the
/// world again starts afresh. Solid pairs start touching at the first contact point with a
/// distance of 0 or less and stop when Bullet drops their last contact point, so a body at
/// rest does not flicker in and out of touch. A trigger pair overlaps while the narrowphase
/// finds a point at a distance of 0 or less at the poses the step ended with: the bounds alone
/// overlap a step or two early, the step's own contacts were found at the poses it began with,
/// and a kept contact point can outlive the overlap.
class ContactTracker {
public:
    /// Reads the contacts of the step that just ran and queues its reports.
    void collect(btCollisionWorld& world);
    /// Delivers the queued reports, each checked just before each call.
    void deliver();

private:
    enum class Kind { TriggerEnter, TriggerStay, CollisionEnter };

    /// One object of a report as it was collected.
    struct Side {
        engine::Ref<engine::SceneObject> object;
        engine::Ref<BoxCollider> collider;
        engine::Ref<Rigidbody> rigidbody;
        bool hasBody = false;
        engine::Collision collision;
    };

    struct Report {
        Kind kind;
        Side sides[2];
    };

    /// A manifold of this step, before pairs with several manifolds are merged.
    struct Contact {
        std::uint64_t key;
        std::size_t order;
        CollisionEntry* a;
        CollisionEntry* b;
        const btPersistentManifold* manifold;
        int firstPenetrating;
    };

    static bool live(const Side& side);
    static Side sideOf(const CollisionEntry& entry);
    void queue(Kind kind, const Contact& contact);
    void deliver(Report& report, int receiving);

    std::vector<std::uint64_t> touching_;
    std::vector<std::uint64_t> next_;
    std::vector<Contact> contacts_;
    std::vector<Report> reports_;
};

}  // namespace physics
