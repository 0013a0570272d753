#pragma once

#include <btBulletDynamicsCommon.h>

namespace physics {

/// The wheel raycaster for a btRaycastVehicle: like Bullet's default one, but its rays pass
/// through trigger volumes (a wheel over a low trigger pad still meets the road) and through
/// the vehicle's own chassis.
class SolidRaycaster : public btVehicleRaycaster {
public:
    SolidRaycaster(btDynamicsWorld& world, const btCollisionObject* chassis);

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override;

private:
    btDynamicsWorld& world_;
    const btCollisionObject* chassis_;
};

}  // namespace physics
