/*
 * Registers the two physics components by name, with those setters that can be called as named
 * operations, then asks the engine for its PhysicsWorld.
 */
#include "PhysicsModule.h"

#include "BoxCollider.h"
#include "PhysicsWorld.h"
#include "Rigidbody.h"
#include "engine/Engine.h"

namespace physics {

void installPhysics(engine::Engine& engine) {
    engine.registry()
        .add<Rigidbody>("Rigidbody")
        .operation("setKinematic", &Rigidbody::setKinematic)
        .operation("setUseGravity", &Rigidbody::setUseGravity)
        .operation("setConstraints", &Rigidbody::setConstraints)
        .operation("setMass", &Rigidbody::setMass)
        .operation("setDrag", &Rigidbody::setDrag)
        .operation("setAngularDrag", &Rigidbody::setAngularDrag);
    engine.registry()
        .add<BoxCollider>("BoxCollider")
        .operation("setTrigger", &BoxCollider::setTrigger);
    // The result is not needed: the request itself makes the world exist from here on.
    engine.service<PhysicsWorld>();
}

}  // namespace physics
