// Far-shot volumes: only the player's car starts a shot; a shot cuts to its camera, lights the
// effects, may slow the game down and cuts back, on frames fixed by its game-time waits.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CamerasFixture.h"
#include "game/cameras/CameraFarControll.h"
#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"

namespace {

using engine::Vec3;
using game::CameraFarControll;

/// What a shot shows at one frame, counted in frames after the car drove in.
struct Moment {
    int frame;
    bool shotShown;
    bool mainEnabled;
    bool effectsShown;
    double timeScale;
};

// With slow motion and the defaults: 0.5 s, then 0.8 s of game time at 0.2 (200 frames of
// 0.02 s), then 0.5 s: the main camera is back after 250 frames, 5 s of real time.
const std::vector<Moment> kSlowShot = {
    {24, true, false, false, 1.0}, {25, true, false, true, 0.2},  {224, true, false, true, 0.2},
    {225, true, false, true, 1.0}, {249, true, false, true, 1.0}, {250, false, true, true, 1.0},
};

const Vec3 kOutside{0, 0, -20};

class FarShot : public cameras_test::CamerasFixture {
protected:
    FarShot() {
        shots_ = {&hiddenCamera("ShotCam0"), &hiddenCamera("ShotCam1")};
        fire_ = &object("Fire");
        for (const char* name : {"Flame0", "Flame1"})
            engine_.createObject(name, fire_).setActive(false);

        engine::SceneObject& volume = object("FarShotVolume");
        auto& box = volume.addComponent<physics::BoxCollider>();
        box.setSize({4, 4, 4});
        box.setTrigger(true);
        shot_ = &volume.addComponent<CameraFarControll>();
        shot_->camnum = 1;
        shot_->cameras = {shots_[0], shots_[1]};
        shot_->useSlowMotion = true;
        shot_->fireParticlesParent = fire_;

        car_ = &body("Car", "Player");
        steps(1);  // first frames: the volume takes the main camera and the effects
    }

    /// A kinematic box well outside the volume.
    engine::SceneObject& body(const std::string& name, const std::string& tag) {
        engine::SceneObject& b = object(name);
        b.setTag(tag);
        b.transform().setPosition(kOutside);
        b.addComponent<physics::Rigidbody>().setKinematic(true);
        b.addComponent<physics::BoxCollider>();
        return b;
    }

    /// Puts the body into the volume and steps until the physics step has reported it.
    void driveIn(engine::SceneObject& b) {
        b.transform().setPosition({0, 0, 0});
        steps(1);
    }

    /// The car enters now, as the physics step reports it; later moments count from here.
    void enter() {
        if (entryFrame_ == 0) entryFrame_ = engine_.frameCount();
        shot_->onTriggerEnter(*car_->getComponent<physics::BoxCollider>());
    }

    void runUntil(int framesAfterEntry) {
        while (engine_.frameCount() < entryFrame_ + static_cast<std::uint64_t>(framesAfterEntry))
            steps(1);
    }

    bool effectsShown() const {
        return std::all_of(fire_->children().begin(), fire_->children().end(),
                           [](const auto& c) { return c->activeSelf(); });
    }

    void expectTimeline(const std::vector<Moment>& moments) {
        for (const Moment& m : moments) {
            runUntil(m.frame);
            SCOPED_TRACE("frame " + std::to_string(m.frame));
            EXPECT_EQ(shots_[1]->activeSelf(), m.shotShown);
            EXPECT_EQ(lens_->enabled(), m.mainEnabled);
            EXPECT_EQ(effectsShown(), m.effectsShown);
            EXPECT_NEAR(engine_.timeScale(), m.timeScale, 1e-9);
            EXPECT_FALSE(shots_[0]->activeSelf());
        }
    }

    long hits() const {
        return std::count_if(lines_.begin(), lines_.end(),
                             [](const std::string& l) { return l.rfind("hit::", 0) == 0; });
    }

    std::vector<engine::SceneObject*> shots_;
    engine::SceneObject* fire_ = nullptr;
    engine::SceneObject* car_ = nullptr;
    CameraFarControll* shot_ = nullptr;
    std::uint64_t entryFrame_ = 0;
};

TEST_F(FarShot, OnlyThePlayersCarDrivingInStartsAShot) {
    engine::SceneObject& crate = body("Crate", "Obstacle");
    driveIn(crate);
    steps(30);
    EXPECT_EQ(hits(), 0);
    EXPECT_FALSE(shots_[1]->activeSelf());
    EXPECT_TRUE(lens_->enabled());
    EXPECT_FALSE(effectsShown());

    driveIn(*car_);
    EXPECT_EQ(std::count(lines_.begin(), lines_.end(), "hit::Car"), 1);
    EXPECT_EQ(hits(), 1);
    EXPECT_TRUE(shots_[1]->activeSelf());
    EXPECT_FALSE(lens_->enabled());
    EXPECT_TRUE(lens_->object().activeSelf());  // only its camera is off
    steps(100);                                 // staying inside is no new entry
    EXPECT_EQ(hits(), 1);
}

TEST_F(FarShot, ASlowMotionShotLastsFiveSecondsOfRealTime) {
    enter();
    const double start = engine_.realTime();
    expectTimeline(kSlowShot);
    EXPECT_NEAR(engine_.realTime() - start, 5.0, 1e-9);
    EXPECT_EQ(engine_.sequences().runningCount(), 0u);
    runUntil(400);
    EXPECT_TRUE(effectsShown());  // they stay lit after the shot
}

TEST_F(FarShot, WithoutAnEffectsParentNothingLightsAndTheTimingStays) {
    shot_->fireParticlesParent = nullptr;
    enter();
    std::vector<Moment> unlit = kSlowShot;
    for (Moment& m : unlit) m.effectsShown = false;
    expectTimeline(unlit);
}

TEST_F(FarShot, WithoutSlowMotionTheResetStillEndsSlowMotionSetElsewhere) {
    shot_->useSlowMotion = false;
    engine_.setTimeScale(0.5);  // a slow-motion volume passed before
    enter();
    // At 0.5 every game-time wait takes twice its frames: 50, then 80, then the last 0.5 s at
    // normal time, 25.
    expectTimeline({
        {49, true, false, false, 0.5},
        {50, true, false, true, 0.5},
        {129, true, false, true, 0.5},
        {130, true, false, true, 1.0},
        {154, true, false, true, 1.0},
        {155, false, true, true, 1.0},
    });
}

TEST_F(FarShot, ASecondEntryRunsItsOwnShotBesideTheFirst) {
    enter();
    // Late in the first shot's slow middle (0.5 + 185 x 0.004 s of game time): the second
    // shot's waits start here.
    runUntil(210);
    enter();
    expectTimeline({
        {225, true, false, true, 1.0},  // the first shot ends slow motion...
        {246, true, false, true, 1.0},
        {247, true, false, true, 0.2},  // ...and the second starts it again
        {261, true, false, true, 0.2},
        {262, false, true, true, 0.2},  // the first cuts back while the second still runs
    });
    EXPECT_EQ(engine_.sequences().runningCount(), 1u);
    expectTimeline({
        {446, false, true, true, 0.2},
        {447, false, true, true, 1.0},
        {472, false, true, true, 1.0},
    });
    EXPECT_EQ(engine_.sequences().runningCount(), 0u);
}

}  // namespace
