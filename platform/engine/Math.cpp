#include "Math.h"

#include <cmath>

namespace engine {

namespace {

const Vec3 kAxisX{1, 0, 0};
const Vec3 kAxisY{0, 1, 0};
const Vec3 kAxisZ{0, 0, 1};

}  // namespace

Quat quatFromEuler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, kAxisY) * glm::angleAxis(r.x, kAxisX) * glm::angleAxis(r.z, kAxisZ);
}

float wrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // fmod of a value just below 0 can round up to exactly 360; -0 reads as 0.
    if (wrapped >= 360.0f || wrapped == 0.0f) wrapped = 0.0f;
    return wrapped;
}

Vec3 eulerFromQuat(const Quat& rotation) {
    // For R = Ry * Rx * Rz the entry at row 1, column 2 is -sin(x).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const auto at = [&m](int row, int col) { return m[col][row]; };
    const float sinX = glm::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sinX) < 0.9999995f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Gimbal lock: only the sum or difference of y and z is defined; keep z at 0.
        y = std::atan2(-at(2, 0), at(0, 0));
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)),
            wrapDegrees(glm::degrees(z))};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const float length = glm::length(forward);
    if (length < 1e-6f) return Quat{1, 0, 0, 0};
    const Vec3 z = forward / length;
    Vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) x = glm::cross(std::abs(z.y) < 0.9f ? kAxisY : kAxisX, z);
    x = glm::normalize(x);
    const Vec3 y = glm::cross(z, x);
    return glm::quat_cast(glm::mat3{x, y, z});
}

}  // namespace engine
