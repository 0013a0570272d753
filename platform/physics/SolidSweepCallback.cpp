/*
 * Does for a swept convex shape what a filtered ray test does for a line: needsCollision drops
 * non-solid objects and the ignored one, and addSingleResult notes the compound child of each
 * closer hit.
 */
#include "SolidSweepCallback.h"

#include "CollisionGroups.h"

namespace physics {

SolidSweepCallback::SolidSweepCallback(const btVector3& from, const btVector3& to,
                                       const btCollisionObject* ignored)
    : ClosestConvexResultCallback(from, to), ignored_(ignored) {}

bool SolidSweepCallback::needsCollision(btBroadphaseProxy* proxy) const {
    if ((proxy->m_collisionFilterGroup & groups::kSolid) == 0) return false;
    return proxy->m_clientObject != ignored_;
}

btScalar SolidSweepCallback::addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                             bool normalInWorldSpace) {
    // Bullet calls this only for a hit closer than the closest so far.
    childIndex_ = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    // Must still run, as the base class stores the hit and shortens the sweep for later
    // candidates.
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
}

}  // namespace physics
