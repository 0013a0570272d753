#pragma once

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/Math.h"

namespace render {

/// The space a view-projection matrix (perspective or orthographic) draws into, as six planes
/// in world space: what lies wholly outside them need not be sent to the rasteriser, which in
/// software shades every vertex it is given on the calling thread.
class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);

    /// Whether a sphere may show: false only when it lies wholly outside one plane.
    bool touches(engine::Vec3 centre, float radius) const;
    /// The same for a sphere given in an object's own space, placed by `model`.
    bool touches(const glm::mat4& model, engine::Vec3 centre, float radius) const;

private:
    std::array<glm::vec4, 6> planes_{};
};

}  // namespace render
