#pragma once

#include <btBulletCollisionCommon.h>

namespace physics {

/// Internal to the physics module. The closest hit of a ray among solid collision objects:
/// trigger volumes (and one object the caller names, such as a car's own chassis) are passed
/// through. Also tells which child of a compound shape was hit.
class SolidRayCallback : public btCollisionWorld::ClosestRayResultCallback {
public:
    SolidRayCallback(const btVector3& from, const btVector3& to,
                     const btCollisionObject* ignored = nullptr);

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override;

    /// The compound child of the closest hit, or -1 for a shape that is not a compound.
    int childIndex() const { return childIndex_; }

private:
    const btCollisionObject* ignored_;
    int childIndex_ = -1;
};

}  // namespace physics
