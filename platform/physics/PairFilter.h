#pragma once

#include <btBulletCollisionCommon.h>

namespace physics {

/// Internal to the physics module. Lets the broadphase pair two collision objects when their
/// groups accept each other (CollisionGroups.h) and they do not belong to the same body (a
/// trigger volume on a car does not report the car itself).
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                 btBroadphaseProxy* proxy1) const override;
};

}  // namespace physics
