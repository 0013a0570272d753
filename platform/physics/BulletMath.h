/*
 * Converts vectors and quaternions both ways between the engine and Bullet, and tests values for
 * NaN and infinity before they are used.
 */
#pragma once

// Internal to the physics module: conversions between the engine's vectors and Bullet's.
#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/Math.h"

namespace physics {

inline btVector3 toBullet(const engine::Vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBullet(const engine::Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline engine::Vec3 toEngine(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// The engine's quaternion is built with w first, Bullet's with w last: a Bullet identity (0, 0, 0,
// 1) comes back as {1, 0, 0, 0}.
inline engine::Quat toEngine(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

inline bool isFinite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

inline bool isFinite(const engine::Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool isFinite(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return isFinite(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) &&
           std::isfinite(q.z()) && std::isfinite(q.w());
}

}  // namespace physics
