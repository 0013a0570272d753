/*
 * Reaches through the engine's components to the Bullet objects behind them; the two references
 * stay owned by the module, while the raycaster is new and belongs to the caller.
 */
#include "BulletAccess.h"

#include "CollisionEntry.h"
#include "PhysicsWorld.h"
#include "PhysicsWorldState.h"
#include "Rigidbody.h"
#include "SolidRaycaster.h"

namespace physics {

btDiscreteDynamicsWorld& bulletWorld(PhysicsWorld& world) {
    return world.state().scene.world();
}

btRigidBody& bulletBody(Rigidbody& body) {
    return body.entry().body();
}

std::unique_ptr<btVehicleRaycaster> makeVehicleRaycaster(PhysicsWorld& world,
                                                         const Rigidbody& chassis) {
    return std::make_unique<SolidRaycaster>(bulletWorld(world), &chassis.entry().body());
}

}  // namespace physics
