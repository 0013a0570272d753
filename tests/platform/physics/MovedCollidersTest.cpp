// Colliders under groups: a step brings into the world exactly the colliders whose transform or
// an ancestor's changed (moved, re-parented, shown again), and leaves every other one untouched.
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "physics/BulletAccess.h"

namespace {

using engine::Vec3;
using physics_test::PhysicsFixture;

/// A still group with a collider at x = -10 and a group that moves with a collider B at x = 10
/// and, on an arm of it at x = 20, a collider C at x = 25; unit boxes centred at y = 0.5.
class MovedColliders : public PhysicsFixture {
protected:
    MovedColliders() {
        still_ = &group("Still", {-10, 0, 0});
        collider("A", *still_, {0, 0.5f, 0});
        mover_ = &group("Mover", {10, 0, 0});
        b_ = &collider("B", *mover_, {0, 0.5f, 0});
        arm_ = &engine_.createObject("Arm", mover_);
        arm_->transform().setLocalPosition({10, 0, 0});
        c_ = &collider("C", *arm_, {5, 0.5f, 0});
        steps(2);
    }

    engine::SceneObject& group(const char* name, Vec3 position) {
        engine::SceneObject& g = object(name);
        g.transform().setPosition(position);
        return g;
    }
    engine::SceneObject& collider(const char* name, engine::SceneObject& parent, Vec3 local) {
        engine::SceneObject& o = engine_.createObject(name, &parent);
        o.transform().setLocalPosition(local);
        o.addComponent<physics::BoxCollider>();
        return o;
    }

    /// The collider a ray straight down at (x, 0) meets, if any.
    const engine::SceneObject* hitAt(float x) {
        auto hit = world().raycast({x, 10, 0}, {x, -10, 0});
        return hit ? &hit->collider->object() : nullptr;
    }

    /// Each Bullet object's count of writes of its pose, by where it is (x, rounded).
    std::map<int, int> revisions() {
        std::map<int, int> byX;
        btCollisionObjectArray& objects = physics::bulletWorld(world()).getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const float x = objects[i]->getWorldTransform().getOrigin().x();
            byX[static_cast<int>(std::lround(x))] = objects[i]->getUpdateRevisionInternal();
        }
        return byX;
    }

    engine::SceneObject* still_ = nullptr;
    engine::SceneObject* mover_ = nullptr;
    engine::SceneObject* arm_ = nullptr;
    engine::SceneObject* b_ = nullptr;
    engine::SceneObject* c_ = nullptr;
};

/// What a case may change, and a way to run steps in between.
struct Scene {
    engine::SceneObject& still;
    engine::SceneObject& mover;
    engine::SceneObject& arm;
    engine::SceneObject& b;
    std::function<void(int)> steps;
};

struct ChangeCase {
    const char* name;
    const char* what;
    std::function<void(Scene&)> change;
    /// Where B and C are found afterwards (x).
    float bAt;
    float cAt;
};

class MovedCollidersCase : public MovedColliders,
                           public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(MovedCollidersCase, MovedOnesFollowAndStillOnesAreNotTouched) {
    const std::map<int, int> before = revisions();
    Scene scene{*still_, *mover_, *arm_, *b_, [this](int n) { steps(n); }};
    GetParam().change(scene);
    steps(1);
    EXPECT_EQ(hitAt(GetParam().bAt), b_) << GetParam().what;
    EXPECT_EQ(hitAt(GetParam().cAt), c_) << GetParam().what;
    EXPECT_EQ(hitAt(-10), &still_->child(0)) << GetParam().what;
    EXPECT_EQ(revisions().at(-10), before.at(-10)) << GetParam().what;
    // Still in place a while later: nothing drifts back.
    steps(3);
    EXPECT_EQ(hitAt(GetParam().bAt), b_) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MovedCollidersCase,
    ::testing::Values(
        ChangeCase{"NothingChanges", "nothing changes", [](Scene&) {}, 10, 25},
        ChangeCase{"ParentJumps", "the parent jumps: its children and their children follow",
                   [](Scene& s) {
                       s.mover.transform().setPosition({15, 0, 0});
                   },
                   15, 30},
        ChangeCase{"ParentAndGrandparentMove",
                   "a parent and its own parent both move in the same step",
                   [](Scene& s) {
                       s.arm.transform().setLocalPosition({20, 0, 0});
                       s.mover.transform().setPosition({5, 0, 0});
                   },
                   5, 30},
        ChangeCase{"ReparentedThenMoved",
                   "moved under the still group without keeping its world pose, then moved",
                   [](Scene& s) {
                       s.b.setParent(&s.still, false);
                       s.b.transform().setLocalPosition({-20, 0.5f, 0});
                   },
                   -30, 25},
        ChangeCase{"ReparentedWithoutWrite",
                   "re-parented under the arm with its local values: no write of its pose",
                   [](Scene& s) { s.b.setParent(&s.arm, false); }, 20, 25},
        ChangeCase{"ShownAfterParentMoved", "hidden, its parent moved meanwhile, then shown again",
                   [](Scene& s) {
                       s.b.setActive(false);
                       s.steps(1);
                       s.mover.transform().setPosition({12, 0, 0});
                       s.steps(1);
                       s.b.setActive(true);
                   },
                   12, 27},
        ChangeCase{"ParentHiddenMovedShown", "its parent hidden, moved and shown again",
                   [](Scene& s) {
                       s.mover.setActive(false);
                       s.steps(1);
                       s.mover.transform().setPosition({8, 0, 0});
                       s.mover.setActive(true);
                   },
                   8, 23}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
