// Dynamic bodies: falling and resting, gravity, forces of each mode, drag, frozen axes, and
// the same scene giving the same poses twice.
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "physics/Constraints.h"

namespace {

using engine::Vec3;
using physics::ForceMode;
using physics_test::kStep;
using physics_test::PhysicsFixture;

/// Runs a function in each physics step, as game code pushing a body does.
class EachStep : public engine::Component {
public:
    explicit EachStep(std::function<void()> call) : call_(std::move(call)) {}
    void onPhysicsStep() override { call_(); }

private:
    std::function<void()> call_;
};

class Body : public PhysicsFixture {};

TEST_F(Body, FallsUnderGravityLandsAndFallsAsleep) {
    ground();
    engine::SceneObject& crate = box("Crate", {0, 5, 0});

    // Free fall for 25 steps, integrated step by step: y = 5 - g dt^2 n (n + 1) / 2.
    steps(25);
    EXPECT_NEAR(position(crate).y, 5.0f - 9.81f * 0.0004f * 325.0f, 1e-3f);
    EXPECT_NEAR(body(crate).velocity().y, -9.81f * 0.5f, 1e-3f);

    steps(100);
    EXPECT_NEAR(position(crate).y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(body(crate).velocity()), 0.05f);
    EXPECT_NEAR(std::abs(crate.transform().rotation().w), 1.0f, 1e-3f);

    steps(150);
    EXPECT_TRUE(body(crate).isSleeping());
}

TEST_F(Body, WithoutGravityStaysUntilGravityIsBack) {
    engine::SceneObject& crate = box("Crate", {0, 5, 0});
    body(crate).setUseGravity(false);

    steps(50);
    EXPECT_EQ(position(crate), (Vec3{0, 5, 0}));

    body(crate).setUseGravity(true);
    steps(10);
    EXPECT_NEAR(body(crate).velocity().y, -9.81f * 10 * static_cast<float>(kStep), 1e-3f);
}

struct ForceCase {
    const char* what;
    ForceMode mode;
    float mass;
    int steps;         // physics steps in which the force is added
    float yawDegrees;  // the body's turn about Y; relative forces follow it
    bool relative;
    Vec3 force;
    Vec3 velocity;  // expected afterwards
};

class Forces : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(Forces, ChangeVelocityByModeMassAndStep) {
    const ForceCase& c = GetParam();
    engine::SceneObject& crate = box("Crate", {0, 10, 0}, {1, 1, 1}, c.mass);
    crate.transform().setEulerAngles({0, c.yawDegrees, 0});
    physics::Rigidbody& rb = body(crate);
    rb.setUseGravity(false);
    int pushes = c.steps;
    crate.addComponent<EachStep>([&] {
        if (pushes-- <= 0) return;
        if (c.relative) {
            rb.addRelativeForce(c.force, c.mode);
        } else {
            rb.addForce(c.force, c.mode);
        }
    });

    steps(c.steps + 2);
    const Vec3 v = rb.velocity();
    EXPECT_NEAR(v.x, c.velocity.x, 1e-4f);
    EXPECT_NEAR(v.y, c.velocity.y, 1e-4f);
    EXPECT_NEAR(v.z, c.velocity.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Forces,
    ::testing::Values(
        // A continuous force acts over each step: F dt / m per step.
        ForceCase{"ForceOneStep", ForceMode::Force, 2, 1, 0, false, {10, 0, 0}, {0.1f, 0, 0}},
        ForceCase{"ForceTenSteps", ForceMode::Force, 2, 10, 0, false, {10, 0, 0}, {1, 0, 0}},
        ForceCase{"ForceHeavier", ForceMode::Force, 5, 10, 0, false, {10, 0, 0}, {0.4f, 0, 0}},
        // An acceleration acts over each step whatever the mass.
        ForceCase{
            "Acceleration", ForceMode::Acceleration, 5, 10, 0, false, {0, 0, 3}, {0, 0, 0.6f}},
        // An impulse acts at once, divided by the mass.
        ForceCase{"Impulse", ForceMode::Impulse, 4, 1, 0, false, {2, 0, 0}, {0.5f, 0, 0}},
        // A velocity change acts at once whatever the mass.
        ForceCase{
            "VelocityChangeLight", ForceMode::VelocityChange, 1, 2, 0, false, {0, 3, 0}, {0, 6, 0}},
        ForceCase{"VelocityChangeHeavy",
                  ForceMode::VelocityChange,
                  50,
                  2,
                  0,
                  false,
                  {0, 3, 0},
                  {0, 6, 0}},
        // Relative: the body's forward (+Z) turned 90 degrees about Y is world +X.
        ForceCase{"RelativeVelocityChange",
                  ForceMode::VelocityChange,
                  1,
                  1,
                  90,
                  true,
                  {0, 0, 2},
                  {2, 0, 0}},
        ForceCase{"RelativeForce", ForceMode::Force, 1, 5, 90, true, {0, 0, 10}, {1, 0, 0}}),
    [](const auto& row) { return std::string(row.param.what); });

TEST_F(Body, DragIsADecayRatePerSecond) {
    engine::SceneObject& crate = box("Crate", {0, 10, 0});
    physics::Rigidbody& rb = body(crate);
    rb.setUseGravity(false);
    rb.setDrag(1.0f);
    rb.setAngularDrag(2.0f);
    rb.setVelocity({10, 0, 0});
    rb.setAngularVelocity({0, 4, 0});

    steps(50);  // one second
    EXPECT_NEAR(rb.velocity().x, 10.0f * std::exp(-1.0f), 1e-3f);
    EXPECT_NEAR(rb.angularVelocity().y, 4.0f * std::exp(-2.0f), 1e-3f);
}

struct FreezeCase {
    const char* what;
    int mask;
};

class FrozenAxes : public PhysicsFixture, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FrozenAxes, HoldToTheMillimetreThroughFlightAndImpact) {
    const int mask = GetParam().mask;
    ground();
    engine::SceneObject& crate = box("Crate", {0, 2, 0});
    crate.transform().setEulerAngles({20, 30, 40});
    physics::Rigidbody& rb = body(crate);
    rb.setVelocity({3, 1, -2});
    rb.setAngularVelocity({2, 3, 4});
    steps(5);

    // Frozen in mid-flight, as a ramp ride does: from here the frozen axes must not move.
    rb.setConstraints(mask);
    const Vec3 start = position(crate);
    const engine::Quat startRotation = crate.transform().rotation();
    const bool rotationFrozen = (mask & physics::kFreezeRotation) == physics::kFreezeRotation;
    for (int i = 0; i < 100; ++i) {
        steps(1);
        const Vec3 p = position(crate);
        const Vec3 w = rb.angularVelocity();
        const float moved[] = {p.x - start.x, p.y - start.y, p.z - start.z};
        const float spin[] = {w.x, w.y, w.z};
        for (int axis = 0; axis < 3; ++axis) {
            if (mask & (physics::kFreezePositionX << axis)) {
                ASSERT_LT(std::abs(moved[axis]), 1e-3f) << "axis " << axis << ", step " << i;
            }
            if (mask & (physics::kFreezeRotationX << axis)) {
                ASSERT_EQ(spin[axis], 0.0f) << "axis " << axis << ", step " << i;
            }
        }
        if (rotationFrozen) {
            ASSERT_NEAR(std::abs(glm::dot(crate.transform().rotation(), startRotation)), 1.0f,
                        1e-5f);
        }
    }
    // Free again, it moves on every axis.
    rb.setConstraints(physics::kFreezeNone);
    rb.addForce({0, 5, 0}, ForceMode::VelocityChange);
    steps(1);
    EXPECT_GT(rb.velocity().y, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, FrozenAxes,
    ::testing::Values(FreezeCase{"PositionX", 2}, FreezeCase{"PositionY", 4},
                      FreezeCase{"PositionZ", 8}, FreezeCase{"AllPositions", 14},
                      FreezeCase{"RotationX", 16}, FreezeCase{"RotationY", 32},
                      FreezeCase{"RotationZ", 64}, FreezeCase{"AllRotations", 112},
                      // The two masks of the rotating-ramp ride.
                      FreezeCase{"PositionZRotationY", 40}, FreezeCase{"PositionXRotationsYZ", 98},
                      FreezeCase{"Everything", 126}),
    [](const auto& row) { return std::string(row.param.what); });

/// Builds a small busy scene in a fresh engine and returns every body's pose after 3 s.
std::vector<float> simulateFromScratch() {
    engine::EngineSettings settings;
    settings.contentDir = STUNTCAR_TEST_CONTENT_DIR;
    engine::Engine engine(settings);
    engine.log().setEchoToStderr(false);
    physics::installPhysics(engine);

    engine::SceneObject& ground = engine.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<physics::BoxCollider>().setSize({40, 1, 40});
    std::vector<engine::SceneObject*> bodies;
    for (int i = 0; i < 12; ++i) {
        const auto f = static_cast<float>(i);
        engine::SceneObject& b = engine.createObject("Box");
        b.transform().setPosition({0.3f * static_cast<float>(i % 3), 0.6f + 1.1f * f, 0.1f * f});
        b.transform().setEulerAngles({0, 10.0f * f, 0});
        auto& rb = b.addComponent<physics::Rigidbody>();
        rb.setMass(1.0f + 0.5f * f);
        b.addComponent<physics::BoxCollider>();
        bodies.push_back(&b);
    }
    bodies.front()->getComponent<physics::Rigidbody>()->setVelocity({2, 0, 1});
    for (int i = 0; i < 150; ++i) engine.runFrame(1.0 / 60.0);

    std::vector<float> poses;
    for (engine::SceneObject* b : bodies) {
        const Vec3 p = b->transform().position();
        const engine::Quat q = b->transform().rotation();
        poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return poses;
}

TEST(BodyDeterminism, TheSameSceneSteppedTwiceGivesBitIdenticalPoses) {
    const std::vector<float> first = simulateFromScratch();
    const std::vector<float> second = simulateFromScratch();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
