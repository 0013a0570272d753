#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "platform/physics/PhysicsFixture.h"
#include "tween/Tweens.h"

namespace levelobjects_test {

constexpr double kFrame = 1.0 / 60.0;

/// An engine with physics and tweens, and the car's collider as trigger reports hand it over.
class LevelObjectsFixture : public physics_test::PhysicsFixture {
protected:
    tween::Tweens& tweens() { return engine_.service<tween::Tweens>(); }

    /// A collider on an object with that tag, as the `other` of a trigger report.
    engine::Component& collider(const std::string& tag) {
        engine::SceneObject& o = object(tag + "Collider");
        o.setTag(tag);
        return o.addComponent<physics::BoxCollider>();
    }

    static void expectNear(const engine::Vec3& actual, const engine::Vec3& expected,
                           float tolerance = 1e-4f) {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }
};

}  // namespace levelobjects_test
