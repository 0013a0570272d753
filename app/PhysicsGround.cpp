#include "PhysicsGround.h"

#include <glm/geometric.hpp>

#include "engine/Engine.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"

namespace app {

namespace {

/// Moving bodies passed through before giving up: a car and one it touches.
constexpr int kTries = 3;
/// How far past a passed-through body the ray starts again.
constexpr float kStepPast = 0.01f;

}  // namespace

std::optional<render::Ground> PhysicsGround::operator()(engine::Vec3 from, engine::Vec3 to) const {
    auto* world = engine_.findService<physics::PhysicsWorld>();
    if (!world) return std::nullopt;
    const engine::Vec3 along = to - from;
    const float length = glm::length(along);
    if (length <= 0.0f) return std::nullopt;
    const engine::Vec3 step = along / length * kStepPast;
    for (int tries = 0; tries < kTries; ++tries) {
        const auto hit = world->raycast(from, to);
        if (!hit) return std::nullopt;
        const physics::Rigidbody* body = hit->rigidbody.get();
        if (!body || body->isKinematic()) return render::Ground{hit->point, hit->normal};
        from = hit->point + step;
    }
    return std::nullopt;
}

}  // namespace app
