#pragma once

namespace engine {
class Engine;
}

namespace physics {

/// Registers the Rigidbody and BoxCollider components and makes the engine's PhysicsWorld.
void installPhysics(engine::Engine& engine);

}  // namespace physics
