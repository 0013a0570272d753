// The world as a whole: rays, bodies joining and leaving with their objects, colliders that
// change owner when moved in the hierarchy, scene values from a file, and refused bad input.
#include <cmath>
#include <limits>
#include <span>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/Argument.h"
#include "physics/BulletAccess.h"
#include "physics/Constraints.h"

namespace {

using engine::Vec3;
using physics_test::PhysicsFixture;

class World : public PhysicsFixture {
protected:
    int worldObjects() { return physics::bulletWorld(world()).getNumCollisionObjects(); }
};

TEST_F(World, RaycastFindsTheClosestSolidColliderThroughTriggers) {
    engine::SceneObject& floor = ground();
    trigger("Volume", {0, 6, 0});
    engine::SceneObject& car = box("Car", {0, 3, 0});
    body(car).setKinematic(true);
    engine::SceneObject& roof = engine_.createObject("Roof", &car);
    roof.transform().setLocalPosition({0, 1, 0});
    roof.addComponent<physics::BoxCollider>();

    // Down through the volume onto the car's roof (centre 4, top 4.5).
    auto hit = world().raycast({0, 10, 0}, {0, -10, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit->distance, 5.5f, 1e-3f);
    EXPECT_EQ(hit->collider.get(), roof.getComponent<physics::BoxCollider>());
    EXPECT_EQ(hit->rigidbody.get(), &body(car));

    // Beside the car, onto the ground: a collider with no body.
    hit = world().raycast({5, 10, 0}, {5, -10, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
    EXPECT_EQ(hit->collider.get(), floor.getComponent<physics::BoxCollider>());
    EXPECT_EQ(hit->rigidbody, nullptr);

    EXPECT_FALSE(world().raycast({5, 10, 0}, {5, 1, 0}));
    EXPECT_FALSE(world().raycast({0, 10, 0}, {0, 10, 0}));
}

TEST_F(World, SphereCastStopsBeforeTheFirstSolidPastTriggersAndTheIgnoredBody) {
    // A car with a roof part, a trigger volume behind it, and a wall (faces at z = -5.5 and
    // -6.5) behind that: the camera's case.
    engine::SceneObject& car = box("Car", {0, 1, 0}, {2, 1, 4});
    body(car).setKinematic(true);
    engine::SceneObject& roof = engine_.createObject("Roof", &car);
    roof.transform().setLocalPosition({0, 1, 0});
    roof.addComponent<physics::BoxCollider>();
    trigger("Volume", {0, 2, -3});
    engine::SceneObject& wall = object("Wall");
    wall.transform().setPosition({0, 2, -6});
    wall.addComponent<physics::BoxCollider>().setSize({10, 10, 1});
    steps(1);

    // From inside the car's roof, back through the volume to the wall.
    auto hit = world().sphereCast({0, 2, 0}, {0, 2, -10}, 0.25f, &body(car));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5.25f, 1e-3f);
    EXPECT_NEAR(hit->point.z, -5.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, 1.0f, 1e-4f);
    EXPECT_EQ(hit->collider.get(), wall.getComponent<physics::BoxCollider>());
    EXPECT_EQ(hit->rigidbody, nullptr);

    // Not ignored, the car's own roof is met at once (its back face at z = -0.5).
    hit = world().sphereCast({0, 2, 5}, {0, 2, -10}, 0.25f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.25f, 1e-3f);
    EXPECT_EQ(hit->collider.get(), roof.getComponent<physics::BoxCollider>());
    EXPECT_EQ(hit->rigidbody.get(), &body(car));

    // Starting in touch with the wall, or partly in it, it gets nowhere; from the wall's
    // middle it leaves unhindered.
    for (const float z : {-5.25f, -5.4f}) {
        hit = world().sphereCast({0, 2, z}, {0, 2, -10}, 0.25f);
        ASSERT_TRUE(hit) << z;
        EXPECT_NEAR(hit->distance, 0.0f, 1e-3f) << z;
    }
    EXPECT_FALSE(world().sphereCast({0, 2, -6}, {0, 2, -10}, 0.25f));

    // Short of the wall, past its edge, or no length or radius: nothing.
    EXPECT_FALSE(world().sphereCast({0, 2, 0}, {0, 2, -5}, 0.25f, &body(car)));
    EXPECT_FALSE(world().sphereCast({6, 2, -3}, {6, 2, -10}, 0.25f));
    EXPECT_FALSE(world().sphereCast({0, 2, -3}, {0, 2, -3}, 0.25f));
    EXPECT_FALSE(world().sphereCast({0, 2, 0}, {0, 2, -10}, 0.0f, &body(car)));
}

TEST_F(World, TheObjectsScaleSizesItsColliders) {
    // A pulsing block: a unit box on an object scaled 2 x 4 x 2, its centre raised by 0.5.
    engine::SceneObject& block = object("Block");
    block.transform().setLocalScale({2, 4, 2});
    block.addComponent<physics::BoxCollider>().setCenter({0, 0.5f, 0});
    auto hit = world().raycast({0, 10, 0}, {0, -10, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 4.0f, 1e-3f);  // (0.5 + 0.5) x 4

    block.transform().setLocalScale({2, 1, 2});
    steps(1);
    hit = world().raycast({0, 10, 0}, {0, -10, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
    EXPECT_FALSE(world().raycast({1.2f, 10, 0}, {1.2f, -10, 0}));
}

TEST_F(World, TheVehicleRaycasterMeetsTheRoadThroughTriggersAndItsOwnChassis) {
    ground();
    trigger("Pad", {0, 0.2f, 0}, {4, 0.4f, 4});
    engine::SceneObject& car = box("Car", {0, 1, 0}, {2, 1, 4});
    steps(1);
    auto raycaster = physics::makeVehicleRaycaster(world(), body(car));
    btVehicleRaycaster::btVehicleRaycasterResult result;
    // From inside the chassis down through the low pad.
    void* hit = raycaster->castRay(btVector3(0, 1, 0), btVector3(0, -1, 0), result);
    ASSERT_NE(hit, nullptr);
    // The ground's top, not the pad's (0.4) nor the chassis' bottom (0.5).
    EXPECT_NEAR(result.m_hitPointInWorld.y(), 0.0f, 1e-3f);
    EXPECT_NEAR(result.m_distFraction, 0.5f, 1e-3f);
}

TEST_F(World, AChassisKeptAwakeStaysAwakeAcrossAKinematicSpell) {
    ground();
    engine::SceneObject& car = box("Car", {0, 0.5f, 0});
    // As a vehicle does with its chassis.
    physics::bulletBody(body(car)).setActivationState(DISABLE_DEACTIVATION);
    steps(200);
    body(car).setKinematic(true);
    steps(50);
    body(car).setKinematic(false);
    steps(300);
    EXPECT_FALSE(body(car).isSleeping());
    EXPECT_EQ(physics::bulletBody(body(car)).getActivationState(), DISABLE_DEACTIVATION);
}

TEST_F(World, BodiesLeaveWithTheirObjectAndComeBackWhereTheyAre) {
    ground();
    engine::SceneObject& crate = box("Crate", {0, 5, 0});
    steps(1);
    EXPECT_EQ(worldObjects(), 2);

    crate.setActive(false);
    steps(20);
    EXPECT_EQ(worldObjects(), 1);
    const float heldY = position(crate).y;
    steps(20);
    EXPECT_EQ(position(crate).y, heldY);

    crate.transform().setPosition({3, 5, 0});
    crate.setActive(true);
    steps(100);
    EXPECT_EQ(worldObjects(), 2);
    EXPECT_NEAR(position(crate).x, 3.0f, 1e-3f);
    EXPECT_NEAR(position(crate).y, 0.5f, 0.02f);

    body(crate).setEnabled(false);  // its collider stays, standing where the body left it
    steps(1);
    EXPECT_EQ(worldObjects(), 2);
    ASSERT_TRUE(world().raycast({3, 5, 0}, {3, -5, 0}));
    EXPECT_EQ(world().raycast({3, 5, 0}, {3, -5, 0})->rigidbody, nullptr);

    engine_.destroy(crate);
    steps(5);
    EXPECT_EQ(worldObjects(), 1);
}

struct FloorCase {
    const char* what;
    bool hide;  // else: moved away directly
};

class VanishingFloor : public World, public ::testing::WithParamInterface<FloorCase> {};

TEST_P(VanishingFloor, WakesTheSleepingBodyOnIt) {
    ground(-10.0f);
    engine::SceneObject& shelf = object("Shelf");
    shelf.addComponent<physics::BoxCollider>().setSize({2, 0.2f, 2});
    engine::SceneObject& crate = box("Crate", {0, 0.6f, 0});
    steps(200);
    ASSERT_TRUE(body(crate).isSleeping());

    if (GetParam().hide) {
        shelf.setActive(false);
    } else {
        shelf.transform().setPosition({20, 0, 0});
    }
    steps(30);
    EXPECT_LT(position(crate).y, -1.0f);
}

INSTANTIATE_TEST_SUITE_P(Ways, VanishingFloor,
                         ::testing::Values(FloorCase{"Hidden", true}, FloorCase{"Moved", false}),
                         [](const auto& row) { return std::string(row.param.what); });

TEST_F(World, CollidersFollowTheirPlaceInTheHierarchy) {
    engine::SceneObject& cart = box("Cart", {0, 5, 0});
    body(cart).setUseGravity(false);
    engine::SceneObject& plank = object("Plank");
    plank.transform().setPosition({3, 5, 0});
    plank.addComponent<physics::BoxCollider>().setSize({2, 0.2f, 2});
    steps(1);
    EXPECT_EQ(worldObjects(), 2);

    // Put under the cart, the plank becomes part of the cart's one collision object.
    plank.setParent(&cart);
    steps(1);
    EXPECT_EQ(worldObjects(), 1);
    EXPECT_EQ(plank.getComponent<physics::BoxCollider>()->attachedRigidbody(), &body(cart));
    body(cart).setVelocity({0, 1, 0});
    steps(10);
    EXPECT_NEAR(position(plank).y, 5.2f, 1e-3f);
    auto hit = world().raycast({3, 10, 0}, {3, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 5.3f, 1e-3f);

    // Taken out again, it stands alone where it is.
    plank.setParent(nullptr);
    steps(10);
    EXPECT_EQ(worldObjects(), 2);
    EXPECT_EQ(plank.getComponent<physics::BoxCollider>()->attachedRigidbody(), nullptr);
    EXPECT_NEAR(position(plank).y, 5.2f, 1e-3f);

    // Given a body of its own, it falls.
    plank.addComponent<physics::Rigidbody>();
    steps(10);
    EXPECT_EQ(worldObjects(), 2);
    EXPECT_LT(position(plank).y, 5.0f);

    // A part that stops counting leaves the body's shape.
    engine::SceneObject& roof = engine_.createObject("Roof", &cart);
    roof.transform().setLocalPosition({0, 2, 0});
    roof.addComponent<physics::BoxCollider>();
    steps(1);
    const Vec3 top = position(roof);
    ASSERT_TRUE(world().raycast(top + Vec3{0, 5, 0}, top));
    roof.getComponent<physics::BoxCollider>()->setEnabled(false);
    steps(1);
    EXPECT_FALSE(world().raycast(position(roof) + Vec3{0, 5, 0}, position(roof)));
}

TEST_F(World, SceneValuesAndOperationsComeFromFilesAndCopies) {
    engine::SceneObject& crate = engine_.instantiatePrefab("physics/crate");
    physics::Rigidbody& rb = body(crate);
    EXPECT_EQ(rb.mass(), 3.0f);
    EXPECT_EQ(rb.drag(), 0.5f);
    EXPECT_EQ(rb.angularDrag(), 1.0f);
    EXPECT_FALSE(rb.useGravity());
    EXPECT_FALSE(rb.isKinematic());
    EXPECT_EQ(rb.constraints(), physics::kFreezePositionX | physics::kFreezePositionZ);
    auto* box = crate.getComponent<physics::BoxCollider>();
    EXPECT_EQ(box->size(), (Vec3{2, 1, 1}));
    EXPECT_EQ(box->center(), (Vec3{0, 0.5f, 0}));
    EXPECT_TRUE(crate.find("Sensor")->getComponent<physics::BoxCollider>()->isTrigger());

    // The values act: no gravity, X and Z held, the box raised by its centre.
    rb.addForce({1, 1, 1}, physics::ForceMode::VelocityChange);
    steps(1);
    EXPECT_EQ(rb.velocity().x, 0.0f);
    EXPECT_EQ(rb.velocity().z, 0.0f);
    EXPECT_GT(rb.velocity().y, 0.9f);
    auto hit = world().raycast({0, 20, 0}, {0, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, position(crate).y + 1.0f, 1e-3f);

    engine::SceneObject& copy = engine_.instantiate(crate);
    EXPECT_EQ(body(copy).constraints(), rb.constraints());
    EXPECT_EQ(copy.getComponent<physics::BoxCollider>()->size(), (Vec3{2, 1, 1}));

    const engine::Operation* op = engine_.registry().findOperation("Rigidbody.setKinematic");
    ASSERT_NE(op, nullptr);
    const engine::Argument on = true;
    op->invoke(rb, std::span(&on, 1));
    EXPECT_TRUE(rb.isKinematic());
}

TEST_F(World, ValuesThatAreNotNumbersAreRefused) {
    ground();
    engine::SceneObject& crate = box("Crate", {0, 0.5f, 0});
    steps(5);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    body(crate).setVelocity({nan, 0, 0});
    body(crate).addForce({0, nan, 0});
    crate.getComponent<physics::BoxCollider>()->setSize({nan, 1, 1});
    steps(5);
    EXPECT_NEAR(position(crate).y, 0.5f, 0.02f);

    // A transform that is not a number does not reach the world; the body carries on.
    crate.transform().setPosition({nan, 3, 0});
    steps(2);
    EXPECT_THAT(lines_, ::testing::Contains(::testing::HasSubstr("not a number on Crate")));
    crate.transform().setPosition({0, 3, 0});
    steps(100);
    EXPECT_NEAR(position(crate).y, 0.5f, 0.02f);
    EXPECT_TRUE(std::isfinite(body(crate).velocity().y));
}

}  // namespace
