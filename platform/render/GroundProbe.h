#pragma once

#include <functional>
#include <optional>

#include "engine/Math.h"

namespace render {

/// A point of the ground and the way its surface faces there.
struct Ground {
    engine::Vec3 point{0, 0, 0};
    engine::Vec3 normal{0, 1, 0};
};

/// The first ground on the segment from the first point to the second, seen through the bodies
/// that move (a car's own); none when the segment meets none. The drawing backend is given one
/// by whoever knows the world's solid shapes.
using GroundProbe = std::function<std::optional<Ground>(engine::Vec3 from, engine::Vec3 to)>;

}  // namespace render
