/*
 * Answers a vehicle's wheel rays with the closest solid body, found through SolidRayCallback.
 */
#include "SolidRaycaster.h"

#include "SolidRayCallback.h"

namespace physics {

SolidRaycaster::SolidRaycaster(btDynamicsWorld& world, const btCollisionObject* chassis)
    : world_(world), chassis_(chassis) {}

void* SolidRaycaster::castRay(const btVector3& from, const btVector3& to,
                              btVehicleRaycasterResult& result) {
    SolidRayCallback callback(from, to, chassis_);
    world_.rayTest(from, to, callback);
    if (!callback.hasHit()) return nullptr;
    const btRigidBody* body = btRigidBody::upcast(callback.m_collisionObject);
    // The upcast gives null for a collision object that is not a rigid body, and that counts as no
    // ground.
    if (!body || !body->hasContactResponse()) return nullptr;
    result.m_hitPointInWorld = callback.m_hitPointWorld;
    result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
    // A fraction of the whole ray: 0.25 on a ray 2 long is a hit 0.5 from its start.
    result.m_distFraction = callback.m_closestHitFraction;
    // btRaycastVehicle reads the ground object back as a btRigidBody it may push.
    return const_cast<btRigidBody*>(body);
}

}  // namespace physics
