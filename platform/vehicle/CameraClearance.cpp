#include "vehicle/CameraClearance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/SceneObject.h"
#include "physics/BoxCollider.h"
#include "physics/PhysicsWorld.h"
#include "vehicle/VehicleController.h"

namespace vehicle {

namespace {

/// Bounds in the car's own space.
struct LocalBox {
    engine::Vec3 low{std::numeric_limits<float>::max()};
    engine::Vec3 high{std::numeric_limits<float>::lowest()};
    bool empty() const { return low.x > high.x; }
};

/// `toCar` takes a world point into the car's space: the inverse of the car's world matrix,
/// worked out once for all the corners.
void addColliders(const engine::SceneObject& o, const glm::mat4& toCar, LocalBox& box) {
    if (!o.activeInHierarchy()) return;
    for (const auto& component : o.components()) {
        // The car's parts hold many components and this runs every frame: comparing the exact
        // type (the class is final) is much cheaper than a cast that searches the hierarchy.
        const engine::Component& each = *component;
        if (typeid(each) != typeid(physics::BoxCollider)) continue;
        const auto& collider = static_cast<const physics::BoxCollider&>(each);
        if (!collider.isAlive() || !collider.enabled() || collider.isTrigger()) continue;
        const engine::Vec3 half = collider.size() * 0.5f;
        for (int corner = 0; corner < 8; ++corner) {
            const engine::Vec3 sign{corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f,
                                    corner & 4 ? 1.0f : -1.0f};
            const engine::Vec3 world =
                o.transform().transformPoint(collider.center() + half * sign);
            const engine::Vec3 local{toCar * glm::vec4{world, 1.0f}};
            box.low = glm::min(box.low, local);
            box.high = glm::max(box.high, local);
        }
    }
    for (const auto& child : o.children()) addColliders(*child, toCar, box);
}

}  // namespace

engine::Vec3 CameraClearance::place(physics::PhysicsWorld& world, const VehicleController& car,
                                    const engine::Vec3& pivot, const engine::Vec3& wanted,
                                    const engine::Vec3& up, double dt) {
    const engine::Vec3 toWanted = wanted - pivot;
    const float length = glm::length(toWanted);
    if (length < 1e-4f) {
        distance_ = 0.0f;
        return outsideCar(car, wanted);
    }
    const float blocked = length - clearDistance(world, car, pivot, wanted);
    if (blocked >= pulledIn_) {
        pulledIn_ = blocked;
    } else {
        const auto eased = static_cast<float>(1.0 - std::exp(-kEaseOutRate * std::max(0.0, dt)));
        pulledIn_ += (blocked - pulledIn_) * eased;
    }
    distance_ = std::max(0.0f, length - pulledIn_);
    const engine::Vec3 eye = pivot + toWanted * (distance_ / length);
    const float rise = kRiseShare * pulledIn_;
    if (rise < 1e-3f) return outsideCar(car, eye);
    const float risen = clearDistance(world, car, eye, eye + up * rise);
    return outsideCar(car, eye + up * risen);
}

float CameraClearance::clearDistance(physics::PhysicsWorld& world, const VehicleController& car,
                                     const engine::Vec3& from, const engine::Vec3& to) const {
    const auto hit = world.sphereCast(from, to, radius_, car.body());
    // Stopping a little short leaves the ball free to move on along the surface it met.
    return hit ? std::max(0.0f, hit->distance - kSkin) : glm::length(to - from);
}

engine::Vec3 CameraClearance::outsideCar(const VehicleController& car,
                                         const engine::Vec3& eye) const {
    const engine::Transform& t = car.transform();
    const glm::mat4 toCar = glm::inverse(t.localToWorld());
    LocalBox box;
    addColliders(car.object(), toCar, box);
    if (box.empty()) return eye;
    engine::Vec3 local{toCar * glm::vec4{eye, 1.0f}};
    const engine::Vec3 low = box.low - radius_;
    const engine::Vec3 high = box.high + radius_;
    const bool inside =
        glm::all(glm::greaterThan(local, low)) && glm::all(glm::lessThan(local, high));
    if (!inside) return eye;
    local.y = high.y;
    return t.transformPoint(local);
}

}  // namespace vehicle
