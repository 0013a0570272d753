#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>

#include "PairFilter.h"

namespace physics {

class CollisionEntry;

/// Internal to the physics module. The Bullet world of one engine and the objects it is built
/// from: gravity (0, -9.81, 0), a fixed step, the pair filter. Collision objects join and leave
/// through here so that each stay in the world has its own serial (a pair of serials names a
/// contact across steps) and so that bodies resting on something that appears, vanishes or
/// jumps are woken up.
class BulletScene {
public:
    BulletScene();
    ~BulletScene();
    BulletScene(const BulletScene&) = delete;
    BulletScene& operator=(const BulletScene&) = delete;

    btDiscreteDynamicsWorld& world() { return *world_; }

    /// Joins the world with a new serial.
    void add(CollisionEntry& entry);
    /// Leaves the world; its contacts end.
    void remove(CollisionEntry& entry);
    /// Runs `change` (of shape, mass or filter group) with the entry out of the world, which it
    /// then joins again with the same serial: Bullet keeps per-pair state that such a change
    /// would make stale. Out of the world, it just runs `change`.
    template <class Change>
    void modify(CollisionEntry& entry, Change&& change) {
        if (!isIn(entry)) {
            change();
            return;
        }
        extract(entry);
        change();
        insert(entry);
    }

    /// Exactly one step of `seconds` (Bullet's own accumulator would drop or add steps).
    void step(double seconds);

    /// Wakes the sleeping bodies whose bounds touch the object's bounds.
    void wakeAround(const btCollisionObject& object);

private:
    static bool isIn(const CollisionEntry& entry);
    void insert(CollisionEntry& entry);
    void extract(CollisionEntry& entry);

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    PairFilter filter_;
    std::uint32_t nextSerial_ = 1;
};

}  // namespace physics
