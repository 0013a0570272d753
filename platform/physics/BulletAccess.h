#pragma once

// For the platform's vehicle module (and tests, benchmarks): the Bullet objects behind the
// physics module. Game code does not include this.
#include <btBulletDynamicsCommon.h>

#include <memory>

namespace physics {

class PhysicsWorld;
class Rigidbody;

/// The world the engine's bodies live in. Add actions (a btRaycastVehicle) here; do not add or
/// remove the module's own bodies, and do not change the world's gravity.
btDiscreteDynamicsWorld& bulletWorld(PhysicsWorld& world);

/// The body's Bullet object: it lives as long as the component (so a vehicle may keep it) and
/// is in the world while the component is active and enabled. Keep it awake with
/// `Rigidbody::setSleepingAllowed(false)` rather than its activation state, which the module
/// sets when the body turns kinematic and back.
btRigidBody& bulletBody(Rigidbody& body);

/// A wheel raycaster for btRaycastVehicle whose rays pass through trigger volumes and through
/// the chassis itself.
std::unique_ptr<btVehicleRaycaster> makeVehicleRaycaster(PhysicsWorld& world,
                                                         const Rigidbody& chassis);

}  // namespace physics
