#pragma once

#include <btBulletCollisionCommon.h>

namespace physics {

/// Internal to the physics module. The first hit of a shape swept among solid collision
/// objects: trigger volumes, and one object the caller names (such as a car's own body), are
/// passed through. Also tells which child of a compound shape was hit.
class SolidSweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SolidSweepCallback(const btVector3& from, const btVector3& to,
                       const btCollisionObject* ignored = nullptr);

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override;

    /// The compound child of the first hit, or -1 for a shape that is not a compound.
    int childIndex() const { return childIndex_; }

private:
    const btCollisionObject* ignored_;
    int childIndex_ = -1;
};

}  // namespace physics
