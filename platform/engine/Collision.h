#pragma once

#include "Math.h"
#include "Ref.h"

namespace engine {

class Component;

/// What a solid contact reports to each of the two objects that touched.
struct Collision {
    Ref<Component> other;  ///< the other object's collider
    Vec3 point{0, 0, 0};   ///< world position of the first contact point
    Vec3 normal{0, 0, 0};  ///< contact normal, pointing away from the other collider
    Vec3 relativeVelocity{0, 0, 0};
};

}  // namespace engine
