#include "render/Frustum.h"

#include <algorithm>
#include <array>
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

namespace {

/// How far `linear` may take a point of unit distance from the origin, at most: its longest
/// column when the columns are square to each other (a turn and a scale), else the root of all
/// its squares, which bounds any stretch, a shear's too (a child turned under a parent scaled
/// unevenly stretches along no column of its own).
float largestStretch(const glm::mat3& linear) {
    const std::array<float, 3> lengths{glm::length(linear[0]), glm::length(linear[1]),
                                       glm::length(linear[2])};
    constexpr float kSquare = 1e-4f;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const float dot = glm::dot(linear[i], linear[j]);
        if (std::abs(dot) >
            kSquare * lengths[static_cast<std::size_t>(i)] * lengths[static_cast<std::size_t>(j)])
            return std::sqrt(lengths[0] * lengths[0] + lengths[1] * lengths[1] +
                             lengths[2] * lengths[2]);
    }
    return std::max({lengths[0], lengths[1], lengths[2]});
}

}  // namespace

bool Frustum::touches(const glm::mat4& model, engine::Vec3 centre, float radius) const {
    const engine::Vec3 placed = glm::vec3(model * glm::vec4(centre, 1.0f));
    return touches(placed, radius * largestStretch(glm::mat3(model)));
}

}  // namespace render
