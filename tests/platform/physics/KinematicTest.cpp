// Kinematic bodies and moved colliders: a direct transform write teleports, continuous motion
// (a tween's write, movePosition/moveRotation) derives a velocity and carries what rests on the
// object; a body turning dynamic starts with what was written to it, never the derived motion.
#include <cmath>

#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace {

using engine::Vec3;
using physics_test::kStep;
using physics_test::PhysicsFixture;

constexpr float kPi = 3.14159265f;
/// How far a crate at rest lags behind a support that sets off at 1 unit per second: friction
/// (0.5 on each side, multiplied) accelerates it at 0.25 g until it keeps up.
constexpr float kSlip = 1.0f / (2.0f * 0.25f * 9.81f);

class Kinematic : public PhysicsFixture {
protected:
    /// A kinematic 4 x 0.5 x 4 platform at the origin with a crate resting on it, settled
    /// until the crate sleeps.
    void platformWithCrate() {
        platform_ = &object("Platform");
        auto& rb = platform_->addComponent<physics::Rigidbody>();
        rb.setKinematic(true);
        platform_->addComponent<physics::BoxCollider>().setSize({4, 0.5f, 4});
        crate_ = &box("Crate", {0, 0.75f, 0});
        steps(200);
        ASSERT_TRUE(body(*crate_).isSleeping());
    }

    engine::SceneObject* platform_ = nullptr;
    engine::SceneObject* crate_ = nullptr;
};

TEST_F(Kinematic, StopsAndIgnoresForcesAndGravity) {
    engine::SceneObject& crate = box("Crate", {0, 5, 0});
    physics::Rigidbody& rb = body(crate);
    rb.setVelocity({1, 2, 3});
    steps(5);

    rb.setKinematic(true);
    EXPECT_EQ(rb.velocity(), (Vec3{0, 0, 0}));
    const Vec3 held = position(crate);
    rb.addForce({0, 100, 0});
    rb.addForce({5, 0, 0}, physics::ForceMode::VelocityChange);
    steps(30);
    EXPECT_EQ(position(crate), held);
    EXPECT_EQ(rb.velocity(), (Vec3{0, 0, 0}));
}

enum class Move { Jump, TweenLike, MovePosition };

struct MoveCase {
    const char* what;
    Move move;
    bool carries;
};

class KinematicMoves : public Kinematic, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(KinematicMoves, DeriveVelocityAndCarryOnlyForContinuousMotion) {
    platformWithCrate();
    physics::Rigidbody& platform = body(*platform_);
    // One unit per second along +X for one second, a write per physics step.
    for (int i = 1; i <= 50; ++i) {
        const Vec3 to{static_cast<float>(i) * static_cast<float>(kStep), 0, 0};
        switch (GetParam().move) {
            case Move::Jump:
                platform_->transform().setPosition(to);
                break;
            case Move::TweenLike:
                platform_->transform().setPosition(to);
                platform_->transform().markContinuousMotion();
                break;
            case Move::MovePosition:
                platform.movePosition(to);
                break;
        }
        steps(1);
        if (GetParam().carries) {
            ASSERT_NEAR(platform.velocity().x, 1.0f, 1e-3f) << "step " << i;
        } else {
            ASSERT_EQ(platform.velocity(), (Vec3{0, 0, 0})) << "step " << i;
        }
    }
    const float crateX = position(*crate_).x;
    if (GetParam().carries) {
        EXPECT_NEAR(crateX, 1.0f - kSlip, 0.03f);
        EXPECT_NEAR(body(*crate_).velocity().x, 1.0f, 0.02f);
    } else {
        EXPECT_NEAR(crateX, 0.0f, 0.02f);
    }
    EXPECT_NEAR(position(*crate_).y, 0.75f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Writes, KinematicMoves,
                         ::testing::Values(MoveCase{"Jump", Move::Jump, false},
                                           MoveCase{"TweenLike", Move::TweenLike, true},
                                           MoveCase{"MovePosition", Move::MovePosition, true}),
                         [](const auto& row) { return std::string(row.param.what); });

TEST_F(Kinematic, MoveRotationDerivesAngularVelocity) {
    platformWithCrate();
    physics::Rigidbody& platform = body(*platform_);
    // 90 degrees per second about Y.
    for (int i = 1; i <= 10; ++i) {
        platform.moveRotation(engine::quatFromEuler({0, 90.0f * static_cast<float>(i * kStep), 0}));
        steps(1);
        ASSERT_NEAR(platform.angularVelocity().y, kPi / 2, 1e-3f) << "step " << i;
    }
}

TEST_F(Kinematic, TurningDynamicStartsWithWrittenVelocitiesNeverDerivedOnes) {
    engine::SceneObject& lift = box("Lift", {0, 5, 0});
    physics::Rigidbody& rb = body(lift);
    rb.setVelocity({7, 0, 0});  // written while dynamic: stopped when it turns kinematic
    rb.setKinematic(true);
    for (int i = 1; i <= 10; ++i) {
        rb.movePosition({static_cast<float>(i) * 0.1f, 5, 0});
        steps(1);
    }
    ASSERT_NEAR(rb.velocity().x, 5.0f, 1e-3f);

    rb.setKinematic(false);
    EXPECT_EQ(rb.velocity(), (Vec3{0, 0, 0}));
    EXPECT_EQ(rb.angularVelocity(), (Vec3{0, 0, 0}));

    rb.setKinematic(true);
    rb.setVelocity({0, 5, 0});
    rb.setAngularVelocity({0, 0, 1});
    steps(3);
    EXPECT_EQ(position(lift), (Vec3{1, 5, 0}));
    rb.setKinematic(false);
    EXPECT_EQ(rb.velocity(), (Vec3{0, 5, 0}));
    EXPECT_EQ(rb.angularVelocity(), (Vec3{0, 0, 1}));
    // And from there it flies like any dynamic body.
    steps(1);
    EXPECT_NEAR(position(lift).y, 5.0f + (5.0f - 9.81f * 0.02f) * 0.02f, 1e-4f);
}

TEST_F(Kinematic, ADynamicBodySetDirectlyIsTeleportedKeepingItsVelocity) {
    engine::SceneObject& crate = box("Crate", {0, 5, 0});
    physics::Rigidbody& rb = body(crate);
    rb.setUseGravity(false);
    rb.setVelocity({3, 0, 0});
    steps(2);

    crate.transform().setPosition({-20, 10, 0});
    steps(1);
    EXPECT_NEAR(position(crate).x, -20.0f + 3.0f * 0.02f, 1e-4f);
    EXPECT_EQ(position(crate).y, 10.0f);
    EXPECT_EQ(rb.velocity(), (Vec3{3, 0, 0}));
}

struct RideCase {
    const char* what;
    bool continuous;
};

class MovedCollider : public PhysicsFixture, public ::testing::WithParamInterface<RideCase> {};

TEST_P(MovedCollider, WithoutABodyCarriesWhatRestsOnItOnlyWhenMovedContinuously) {
    // A sliding platform: a deck collider under a parent that a tween moves, frames of 1/60 s.
    engine::SceneObject& slider = object("Slider");
    engine::SceneObject& deck = engine_.createObject("Deck", &slider);
    deck.addComponent<physics::BoxCollider>().setSize({6, 0.5f, 6});
    engine::SceneObject& crate = box("Crate", {0, 0.75f, 0});
    frames(240);
    ASSERT_TRUE(body(crate).isSleeping());

    const double frame = 1.0 / 60.0;
    for (int i = 1; i <= 120; ++i) {
        slider.transform().setPosition({static_cast<float>(i * frame), 0, 0});
        if (GetParam().continuous) slider.transform().markContinuousMotion();
        frames(1);
    }
    // Two seconds at one unit per second, though the deck moves once per frame and the world
    // steps at other moments.
    const Vec3 p = position(crate);
    if (GetParam().continuous) {
        EXPECT_NEAR(p.x, 2.0f - kSlip, 0.03f);
        EXPECT_NEAR(body(crate).velocity().x, 1.0f, 0.02f);
    } else {
        EXPECT_NEAR(p.x, 0.0f, 0.02f);
    }
    EXPECT_NEAR(p.y, 0.75f, 0.02f);
}

TEST_F(Kinematic, AMovedColliderThatCameToRestCarriesAgainAndSettlesAgain) {
    engine::SceneObject& slider = object("Slider");
    engine::SceneObject& deck = engine_.createObject("Deck", &slider);
    deck.addComponent<physics::BoxCollider>().setSize({6, 0.5f, 6});
    engine::SceneObject& crate = box("Crate", {0, 0.75f, 0});
    frames(240);
    const double frame = 1.0 / 60.0;
    float x = 0.0f;
    const auto slide = [&](int frameCount) {
        for (int i = 0; i < frameCount; ++i) {
            x += static_cast<float>(frame);
            slider.transform().setPosition({x, 0, 0});
            slider.transform().markContinuousMotion();
            frames(1);
        }
    };
    // Each leg ends with long enough at rest for the deck and the crate to fall asleep.
    for (int leg = 0; leg < 2; ++leg) {
        const float from = position(crate).x;
        slide(90);
        EXPECT_NEAR(body(crate).velocity().x, 1.0f, 0.02f) << "leg " << leg;
        frames(240);
        EXPECT_TRUE(body(crate).isSleeping()) << "leg " << leg;
        EXPECT_NEAR(position(crate).x - from, 1.5f, 0.05f) << "leg " << leg;
        EXPECT_NEAR(position(crate).y, 0.75f, 0.02f) << "leg " << leg;
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, MovedCollider,
                         ::testing::Values(RideCase{"TweenLike", true}, RideCase{"Jump", false}),
                         [](const auto& row) { return std::string(row.param.what); });

}  // namespace
