#pragma once

// Vector and rotation types of the engine. Axes: +X right, +Y up, +Z forward; a rotation by
// Euler angles (degrees) applies Z first, then X, then Y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

/// Rotation from Euler angles in degrees (Z, then X, then Y).
Quat quatFromEuler(const Vec3& degrees);

/// Euler angles in degrees of a rotation, each reported in [0, 360).
Vec3 eulerFromQuat(const Quat& rotation);

/// Angle in degrees brought into [0, 360).
float wrapDegrees(float degrees);

/// Rotation whose +Z points along `forward` and whose +Y leans toward `up`.
Quat lookRotation(const Vec3& forward, const Vec3& up);

}  // namespace engine
