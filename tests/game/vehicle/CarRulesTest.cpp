// The car's rules for tagged volumes and obstacles, on the test level scene: coins, ramp rides,
// the finish, fails and the continue offer's page, save points and the direct put-back, time
// scale volumes and gates; and the same reports arriving from a real drive.
#include <gmock/gmock.h>

#include "engine/Collision.h"
#include "engine/Engine.h"
#include "game/audio/SoundManager.h"
#include "game/cameras/LC_Cam.h"
#include "game/levelobjects/finishHandler.h"
#include "game/play/SavedProgress.h"
#include "game/vehicle/CarHandler.h"
#include "physics/BoxCollider.h"
#include "physics/Constraints.h"
#include "physics/Rigidbody.h"
#include "play/LevelFixture.h"
#include "render/Camera.h"
#include "store/KeyValueStore.h"
#include "ui/Text.h"
#include "vehicle/Vehicles.h"

namespace {

using game::CarHandler;
using game::GameController;

// Starts a level, runs one frame and keeps pointers to the car and its handler. Tests then hand
// tagged volumes straight to the handler's trigger and collision methods, so each rule runs at a
// known moment without the car having to drive there. Time passes only through frames(), at 60
// frames a second. A test that starts the level again has to fetch both pointers anew.
class CarRules : public level_test::LevelFixture {
protected:
    CarRules() {
        startLevel(2, 1);
        frames(1);
        car_ = &find("Cars/Car1");
        handler_ = car_->getComponent<CarHandler>();
    }

    /// A trigger volume tagged `tag` far from the car, so only the rules a test calls apply.
    engine::SceneObject& volume(const std::string& name, const std::string& tag,
                                engine::SceneObject* parent = nullptr) {
        engine::SceneObject& v = engine_.createObject(name, parent);
        v.setTag(tag);
        // Only volumes without a parent are moved away; one under a pivot stays at the pivot's
        // place.
        if (!parent) v.transform().setPosition({500, 50, 500});
        v.addComponent<physics::BoxCollider>().setTrigger(true);
        return v;
    }
    void enter(engine::SceneObject& v) {
        handler_->onTriggerEnter(*v.getComponent<physics::BoxCollider>());
    }
    void collide(engine::SceneObject& obstacle) {
        // Only the other collider is filled in; the remaining fields of the report keep their
        // defaults.
        engine::Collision hit;
        hit.other = obstacle.getComponent<physics::BoxCollider>();
        handler_->onCollisionEnter(hit);
    }
    physics::Rigidbody& body() { return *car_->getComponent<physics::Rigidbody>(); }
    // Rounds to whole frames: 7.1 s become 426 and 2.1 s become 126. Plain truncation could lose a
    // frame to floating-point error.
    void gameSeconds(double s) { frames(static_cast<int>(std::lround(s * 60.0))); }

    engine::SceneObject* car_ = nullptr;
    CarHandler* handler_ = nullptr;
};

// The coins are taken at 0 s and 3 s, so their calls come at 10 s and 13 s. Both calls show
// whichever coin was taken last, hence the first one never returns.
TEST_F(CarRules, CoinsCountAndOnlyTheLastOneTakenComesBackTenSecondsLater) {
    engine::SceneObject& first = volume("CoinA", "Coin");
    engine::SceneObject& second = volume("CoinB", "Coin");
    const auto coinClip = engine_.findComponent<game::SoundManager>()->coinClip;
    enter(first);
    EXPECT_EQ(controller().collectedCoins, 1);
    EXPECT_EQ(controller().collectedCoinsTxt->text(), " 1");
    EXPECT_FALSE(first.activeSelf());
    gameSeconds(3);
    enter(second);
    EXPECT_EQ(controller().collectedCoinsTxt->text(), " 2");
    ASSERT_GE(sounds_.size(), 2u);
    EXPECT_EQ(sounds_[sounds_.size() - 1].clip, coinClip);
    gameSeconds(7.1);  // the first coin's call: it shows the coin taken last
    EXPECT_FALSE(first.activeSelf());
    EXPECT_TRUE(second.activeSelf());
    // The coin is hidden again by hand, because otherwise the second call at 13 s would have no
    // visible effect.
    second.setActive(false);
    gameSeconds(3);  // the second coin's own call
    EXPECT_TRUE(second.activeSelf());
    EXPECT_FALSE(first.activeSelf());
}

TEST_F(CarRules, ARampRideFreezesTheAxesItsNameSelectsAndTurnsThePivotForFourSeconds) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"CubeZ", physics::kFreezePositionZ | physics::kFreezeRotationY},
        {"Cube", physics::kFreezePositionX | physics::kFreezeRotationY | physics::kFreezeRotationZ},
    };
    // Each ride runs its full four seconds before the next case starts, so no release from an
    // earlier ride can fall into a later one.
    for (const auto& [name, mask] : cases) {
        engine::SceneObject& pivot = object("Pivot" + name);
        pivot.transform().setLocalEulerAngles({0, 30, 0});
        engine::SceneObject& ramp = volume(name, "RotateCollider", &pivot);
        enter(ramp);
        EXPECT_EQ(body().constraints(), mask) << name;
        EXPECT_FALSE(ramp.getComponent<physics::BoxCollider>()->enabled());
        gameSeconds(2);
        // The pivot turns by -110 degrees in four seconds, so halfway it stands at -55, which
        // reads as 305. The check allows 0.3 degrees.
        EXPECT_NEAR(pivot.transform().localEulerAngles().x, 360.0f - 55.0f, 0.3f) << name;
        EXPECT_EQ(body().constraints(), mask);
        gameSeconds(2);
        const engine::Quat wanted = engine::quatFromEuler({-110.0f, 30.0f, 0.0f});
        // A quaternion and its negative describe the same rotation, so the absolute value of the
        // dot product is compared with 1.
        EXPECT_GT(std::abs(glm::dot(pivot.transform().localRotation(), wanted)), 0.99999f);
        EXPECT_EQ(body().constraints(), physics::kFreezeNone) << name;
        // The end of the ride frees the car but leaves the volume off, so the same ramp does not
        // start another ride.
        EXPECT_FALSE(ramp.getComponent<physics::BoxCollider>()->enabled());
    }
}

// The rides begin at 0 s and 1 s, so their releases come at 4 s and 5 s. Each release clears all
// constraints, whichever ride set them, and so the second ride is freed after only three seconds.
TEST_F(CarRules, ASecondRampWithinFourSecondsIsFreedByTheFirstRidesRelease) {
    engine::SceneObject& first = volume("Cube", "RotateCollider", &object("PivotA"));
    engine::SceneObject& second = volume("CubeZ", "RotateCollider", &object("PivotB"));
    enter(first);
    gameSeconds(1);
    enter(second);
    EXPECT_EQ(body().constraints(), CarHandler::kCubeZRideMask);
    gameSeconds(3);
    EXPECT_EQ(body().constraints(), physics::kFreezeNone);
    // A constraint is set by hand to make the second ride's own release at 5 s visible.
    body().setConstraints(physics::kFreezeRotationY);
    gameSeconds(1);
    EXPECT_EQ(body().constraints(), physics::kFreezeNone);
}

TEST_F(CarRules, TheFinishCompletesTheLevelClosesInTheCameraAndShowsThePageLater) {
    engine::SceneObject& effect = object("Confetti");
    // Effect and camera start out idle so that the finish itself must be what turns them on.
    effect.setActive(false);
    engine::SceneObject& finish = volume("Finish", "Finish");
    finish.addComponent<game::finishHandler>().finishParticles = &effect;
    game::LC_Cam& camera = object("LC").addComponent<game::LC_Cam>();
    // The singleton is pointed at this test's camera, through which the finish reaches moveCam.
    game::LC_Cam::instance = &camera;
    engine_.service<store::KeyValueStore>().setInt(game::SavedProgress::kLevels, 2);

    enter(finish);
    EXPECT_FALSE(finish.activeSelf());
    EXPECT_TRUE(controller().isLevelComplete);
    EXPECT_TRUE(camera.moveCam);
    EXPECT_TRUE(effect.activeSelf());
    // The frames add up from the finish: 6 are 0.1 s, 60 are 1 s, when the camera has stopped
    // closing in, and 131 are one short of the 132 that make 2.2 s.
    frames(6);
    EXPECT_TRUE(shown("Canvas/PreComplete"));
    frames(54);
    EXPECT_FALSE(camera.moveCam);
    frames(71);
    EXPECT_FALSE(shown("Canvas/Complete"));
    frames(1);  // 2.2 s after the finish
    EXPECT_TRUE(shown("Canvas/Complete"));
    EXPECT_FALSE(shown("Canvas/PreComplete"));
    // Completing level 2 raises the stored level from 2 to 3.
    EXPECT_EQ(engine_.service<store::KeyValueStore>().getInt(game::SavedProgress::kLevels), 3);
}

TEST_F(CarRules, AnObstacleVolumeFailsOrOffersTheContinuePageOnceASavePointWasPassed) {
    // The level is started anew for each pass, and the pointers are fetched again because they
    // belong to the previous start. The second pass also needs Infaill cleared, since a set flag
    // makes obstacles do nothing.
    for (const bool savePointPassed : {false, true}) {
        startLevel(2, 1);
        frames(1);
        car_ = &find("Cars/Car1");
        handler_ = car_->getComponent<CarHandler>();
        if (savePointPassed) enter(volume("Save", "savepoint"));
        enter(volume("Spikes", "Obstacle"));
        EXPECT_TRUE(CarHandler::Infaill);
        EXPECT_TRUE(body().isKinematic());
        frames(1);
        EXPECT_EQ(shown("Canvas/Fail"), !savePointPassed);
        // While the continue page is offered the level does not count as failed, although the car
        // is already held still.
        EXPECT_EQ(controller().isLevelFail, !savePointPassed);
        EXPECT_EQ(shown("Canvas/PreFail"), savePointPassed);
    }
}

TEST_F(CarRules, ObstaclesDoNothingAfterTheFinishOrOnceTheCarHasFailed) {
    // Both ways of meeting an obstacle are tried, as a volume and as a solid hit, because each has
    // its own handler method.
    controller().isLevelComplete = true;
    enter(volume("Spikes", "Obstacle"));
    collide(volume("Wall", "Obstacle"));
    EXPECT_FALSE(CarHandler::Infaill);
    EXPECT_FALSE(body().isKinematic());

    controller().isLevelComplete = false;
    // The flag is set by hand and without a failure behind it, so the body is still moving freely.
    // A page or a frozen body afterwards could come only from the obstacle.
    CarHandler::Infaill = true;
    enter(volume("Spikes2", "Obstacle"));
    frames(2);
    EXPECT_FALSE(shown("Canvas/Fail"));
    EXPECT_FALSE(body().isKinematic());
}

// A solid hit differs from an obstacle volume here: it puts the car back directly, once, without
// offering the continue page.
TEST_F(CarRules, AfterASavePointTheFirstObstacleHitPutsTheCarBackAndTheSecondFails) {
    engine::SceneObject& save = volume("Save", "savepoint");
    save.transform().setPosition({1, 0.5f, 40});
    enter(save);
    EXPECT_EQ(controller().LastSavePointTransform.get(), &save);
    EXPECT_EQ(sounds_.back().clip, engine_.findComponent<game::SoundManager>()->checkPointClip);
    EXPECT_EQ(sounds_.back().source->object().name(), "Second");

    engine::SceneObject& wall = volume("Wall", "Obstacle");
    // The car is given speed so that the zero velocity after the put-back shows it was really
    // cleared.
    body().setVelocity({0, 0, 12});
    collide(wall);
    EXPECT_TRUE(CarHandler::Infaill);
    EXPECT_TRUE(body().isKinematic());
    EXPECT_TRUE(shown("Canvas/Chance"));
    // The car stays failed and held for 59 frames and is put back on the 60th.
    frames(59);
    EXPECT_TRUE(CarHandler::Infaill);
    EXPECT_TRUE(body().isKinematic());
    frames(1);  // 1 s later
    EXPECT_FALSE(CarHandler::Infaill);
    EXPECT_FALSE(shown("Canvas/Chance"));
    EXPECT_FALSE(body().isKinematic());
    EXPECT_FALSE(body().useGravity());
    // The car is placed 2 above the save point, 0.5 + 2 = 2.5, with the same x and z.
    EXPECT_NEAR(glm::distance(car_->transform().position(), engine::Vec3(1, 2.5f, 40)), 0.0f,
                1e-4f);
    EXPECT_EQ(body().velocity(), engine::Vec3(0, 0, 0));
    // Gravity stays off at first and is back within 6 frames, or 0.1 s, of the put-back.
    frames(6);
    EXPECT_TRUE(body().useGravity());

    // The save point is still known, but its one direct put-back is used up, so the same wall now
    // fails the level.
    collide(wall);
    frames(1);
    EXPECT_TRUE(shown("Canvas/Fail"));
    EXPECT_FALSE(shown("Canvas/Chance"));
}

TEST_F(CarRules, AnObstacleHitBeforeAnySavePointFailsAndOtherSolidsDoNothing) {
    // The handler goes by the tag: a solid without the obstacle tag must leave the flag unset.
    collide(volume("Kerb", "Untagged"));
    EXPECT_FALSE(CarHandler::Infaill);
    collide(volume("Wall", "Obstacle"));
    EXPECT_TRUE(CarHandler::Infaill);
    frames(1);
    EXPECT_TRUE(shown("Canvas/Fail"));
    EXPECT_FALSE(shown("Canvas/Chance"));
}

TEST_F(CarRules, MotionVolumesSetTheTimeScaleAndGatesOpen) {
    enter(volume("Slow", "slowmotion"));
    EXPECT_DOUBLE_EQ(engine_.timeScale(), 0.5);
    // The air volume comes while time is slowed, which shows that it leaves the scale as it is.
    enter(volume("Air", "AirTrigger"));
    EXPECT_DOUBLE_EQ(engine_.timeScale(), 0.5);
    enter(volume("Normal", "normalmotion"));
    EXPECT_DOUBLE_EQ(engine_.timeScale(), 1.0);

    // The time scale is back at 1 before the gate opens, so its two seconds are not measured in
    // slow motion. The gate is found through the volume's finishParticles field and rises to a
    // height of 50.
    engine::SceneObject& gate = object("Gate");
    engine::SceneObject& gates = volume("GateVolume", "gates");
    gates.addComponent<game::finishHandler>().finishParticles = &gate;
    enter(gates);
    gameSeconds(2.1);
    EXPECT_NEAR(gate.transform().localPosition().y, 50.0f, 1e-4f);
}

TEST_F(CarRules, TheRampResetPutsThePivotBackWhileTheFlagIsSet) {
    engine::SceneObject& pivot = object("Pivot");
    engine::SceneObject& ramp = volume("Cube", "RotateCollider", &pivot);
    enter(ramp);
    gameSeconds(4.1);  // the ride is over: the pivot stays turned, its volume off
    // The flag is set by hand after the ride has ended, so what follows is the reset alone and not
    // the end of the ride.
    handler_->isOnRotatingRamp = true;
    car_->transform().setEulerAngles({10, 45, 5});
    render::Camera& camera = *controller().mainCam;
    camera.setFieldOfView(60);
    // One frame is enough to return the pivot to no rotation, switch its volume on again and turn
    // the car's heading to zero.
    frames(1);
    EXPECT_GT(std::abs(glm::dot(pivot.transform().rotation(), engine::Quat(1, 0, 0, 0))), 0.9999f);
    EXPECT_TRUE(ramp.getComponent<physics::BoxCollider>()->enabled());
    EXPECT_NEAR(car_->transform().eulerAngles().y, 0.0f, 1e-3f);
    // The view widens gradually and does not jump: one frame adds 40 * 5 / 60, about 3.33, to the
    // 60 it started from.
    EXPECT_NEAR(camera.fieldOfView(), 60.0f + 40.0f * 5.0f / 60.0f, 1e-3f);
    // The handler does not clear the flag itself, so the reset repeats on later frames until
    // something else clears it.
    EXPECT_TRUE(handler_->isOnRotatingRamp);
}

TEST_F(CarRules, ReportsFromTheRoadReachTheRules) {
    for (int z : {25, 30}) {
        engine::SceneObject& coin = volume("Coin" + std::to_string(z), "Coin");
        // The coins are moved from the far default place into the car's lane, where the physics
        // and not the test reports the contact.
        coin.transform().setPosition({-3, 1, static_cast<float>(z)});
        coin.getComponent<physics::BoxCollider>()->setSize({4, 2, 1});
    }
    engine::SceneObject& wall = object("Wall");
    wall.setTag("Obstacle");
    wall.transform().setPosition({-3, 1, 45});
    // The wall is left solid, so it reaches the handler as a collision while the coins arrive as
    // triggers. It stands behind both coins, so they are collected before the failure.
    wall.addComponent<physics::BoxCollider>().setSize({8, 2, 1});
    // The car gets a second to settle on the road before it is driven.
    frames(60);
    // Started early, while the bare scene still drives by the keyboard's source (it has no
    // on-screen controls): the drive reaches the car only in a started level.
    GameController::IsGameStarted = true;
    vehicles().drive(1, 0, 0);
    frames(60 * 8);
    EXPECT_EQ(controller().collectedCoins, 2);
    EXPECT_TRUE(CarHandler::Infaill);
    // No save point was passed on the way, so the hit leads straight to the fail page.
    EXPECT_TRUE(shown("Canvas/Fail"));
}

}  // namespace
