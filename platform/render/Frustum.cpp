#include "render/Frustum.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace render {

Frustum::Frustum(const glm::mat4& viewProjection) {
    // Each plane is the last row of the matrix plus or minus one of the others: a point is
    // inside where -w <= x, y, z <= w.
    const glm::mat4 rows = glm::transpose(viewProjection);
    for (int axis = 0; axis < 3; ++axis) {
        const auto i = static_cast<std::size_t>(axis) * 2;
        planes_[i] = rows[3] + rows[axis];
        planes_[i + 1] = rows[3] - rows[axis];
    }
    for (glm::vec4& plane : planes_) {
        const float length = glm::length(glm::vec3(plane));
        if (length > 0.0f) plane /= length;
    }
}

bool Frustum::touches(engine::Vec3 centre, float radius) const {
    return std::all_of(planes_.begin(), planes_.end(), [&](const glm::vec4& plane) {
        return glm::dot(glm::vec3(plane), centre) + plane.w >= -radius;
    });
}

bool Frustum::touches(const glm::mat4& model, engine::Vec3 centre, float radius) const {
    const engine::Vec3 placed = glm::vec3(model * glm::vec4(centre, 1.0f));
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    return touches(placed, radius * scale);
}

}  // namespace render
