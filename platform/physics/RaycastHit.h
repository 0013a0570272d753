#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"

namespace physics {

class BoxCollider;
class Rigidbody;

/// The closest solid collider a ray met (trigger volumes are not hit).
struct RaycastHit {
    engine::Vec3 point{0, 0, 0};
    /// Surface normal at the point, facing the ray's start.
    engine::Vec3 normal{0, 0, 0};
    /// World units from the ray's start.
    float distance = 0.0f;
    engine::Ref<BoxCollider> collider;
    /// The body the collider belongs to; none for a collider without one.
    engine::Ref<Rigidbody> rigidbody;
};

}  // namespace physics
