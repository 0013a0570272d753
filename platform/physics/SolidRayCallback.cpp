/*
 * Narrows a Bullet ray test to solid objects and records which compound child was hit. The filter
 * in needsCollision drops objects before their shapes are tested; addSingleResult then receives
 * the hits on the rest.
 */
#include "SolidRayCallback.h"

#include "CollisionGroups.h"

namespace physics {

SolidRayCallback::SolidRayCallback(const btVector3& from, const btVector3& to,
                                   const btCollisionObject* ignored)
    : ClosestRayResultCallback(from, to), ignored_(ignored) {}

bool SolidRayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    if ((proxy->m_collisionFilterGroup & groups::kSolid) == 0) return false;
    return proxy->m_clientObject != ignored_;
}

btScalar SolidRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& result,
                                           bool normalInWorldSpace) {
    // Called only for a hit closer than the closest so far.
    childIndex_ = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    // The base class stores the hit and lowers m_closestHitFraction, the limit that later hits
    // must beat.
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
}

}  // namespace physics
