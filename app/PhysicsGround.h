#pragma once

#include <optional>

#include "engine/Math.h"
#include "render/GroundProbe.h"

namespace engine {
class Engine;
}  // namespace engine

namespace app {

/// The renderer's ground probe over the physics world: the first solid collider on a segment
/// that is not a moving body's (the shadow's own car, or another one), so a car's shadow falls
/// on the road rather than on itself.
class PhysicsGround {
public:
    explicit PhysicsGround(engine::Engine& engine) : engine_(engine) {}

    std::optional<render::Ground> operator()(engine::Vec3 from, engine::Vec3 to) const;

private:
    engine::Engine& engine_;
};

}  // namespace app
