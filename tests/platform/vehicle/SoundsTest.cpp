// The cars' own sounds: a crash clip for a hard hit, and the engine's layers following the
// revs through the gears.
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "VehicleFixture.h"
#include "audio/Audio.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "audio/NullAudioBackend.h"
#include "engine/Collision.h"
#include "vehicle/EngineSound.h"

namespace {

// Collects the clip of each play the audio service announces, in order. The listener is added
// before a test makes its car, so sounds from setting the car down are collected as well.
class CarSounds : public vehicle_test::VehicleFixture {
protected:
    CarSounds() {
        engine_.service<audio::Audio>().addPlayListener(
            [this](const audio::PlayRecord& r) { played_.push_back(r.clip); });
    }

    std::shared_ptr<audio::AudioClip> clip(const std::string& name) {
        return engine_.assets().load<audio::AudioClip>("audio/" + name + ".wav");
    }

    // A hit straight onto a floor: the normal points up and the relative velocity points down, so
    // hit(8) closes at 8 along the normal with no sideways part.
    static engine::Collision hit(float closingSpeed) {
        engine::Collision c;
        c.normal = {0, 1, 0};
        c.relativeVelocity = {0, -closingSpeed, 0};
        return c;
    }

    std::vector<std::shared_ptr<audio::AudioClip>> played_;
};

TEST_F(CarSounds, AHardHitPlaysTheFirstCrashClipOnceInHalfASecond) {
    vehicle::VehicleController& car = carOnGround();
    car.crashClips = {clip("beep_250ms"), clip("tone_1s")};
    // Drops whatever was played while the car settled, so the counts below start from zero.
    played_.clear();
    car.onCollisionEnter(hit(2.0f));  // too soft to hear
    EXPECT_TRUE(played_.empty());
    car.onCollisionEnter(hit(8.0f));
    car.onCollisionEnter(hit(9.0f));  // the same landing
    ASSERT_EQ(played_.size(), 1u);
    EXPECT_EQ(played_[0], car.crashClips[0]);
    // 25 steps of 0.02 s. After them a hit of the same strength as the first is heard again, which
    // shows that the earlier silence came from the time between hits and not from the speed.
    seconds(0.5);
    car.onCollisionEnter(hit(8.0f));
    EXPECT_EQ(played_.size(), 2u);
}

TEST_F(CarSounds, TheEngineLayersFollowTheRevsAsTheCarPicksUpSpeed) {
    vehicle::VehicleController& car = carOnGround();
    // The component is added and filled in while the object is inactive, so its clips, gears and
    // full-rev speed are all set before it first runs.
    car.object().setActive(false);
    auto& engineSound = car.object().addComponent<vehicle::EngineSound>();
    engineSound.layers = {clip("tone_1s"), clip("loop_1s"), clip("beep_250ms")};
    engineSound.windClip = clip("loop_1s");
    engineSound.fullRevSpeed = 10.0f;
    engineSound.gears = 2;
    car.object().setActive(true);
    vehicles().setPlayer(&car);
    steps(1);
    // The sources are children of the car found by name. The layers all share the name Engine, so
    // they are told apart by child order alone, which has to match the order of the clips above.
    std::vector<audio::AudioSource*> layers;
    for (const auto& child : car.object().children())
        if (child->name() == "Engine") layers.push_back(child->getComponent<audio::AudioSource>());
    auto* wind = car.object().find("Wind")->getComponent<audio::AudioSource>();
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_TRUE(layers[0]->loop() && layers[0]->spatial() && layers[0]->isPlaying());
    EXPECT_GT(layers[0]->volume(), 0.0f);  // idling
    EXPECT_FLOAT_EQ(layers[2]->volume(), 0.0f);
    EXPECT_FLOAT_EQ(wind->volume(), 0.0f);

    vehicles().drive(1, 0, 0);
    // 240 frames are 4.8 s of full gas. With two gears one change up is possible, so a count of 1
    // also shows that the box does not fall back and change up again.
    int shifts = 0;
    float revsBefore = engineSound.revs();
    for (int frame = 0; frame < 240; ++frame) {
        const int gear = engineSound.gear();
        steps(1);
        // The gear is read just before the step and revsBefore holds the revs from the frame
        // before, so the comparison spans exactly the frame of the change.
        if (engineSound.gear() > gear) {
            ++shifts;
            EXPECT_LT(engineSound.revs(), revsBefore) << "a change up drops the revs";
        }
        revsBefore = engineSound.revs();
    }
    // The checks on revs and layers need a car close to its full-rev speed of 10, so a slow car
    // ends the test here.
    ASSERT_GT(speed(car), 8.0f);
    EXPECT_EQ(shifts, 1);
    EXPECT_GT(engineSound.revs(), 0.8f);
    EXPECT_GT(layers[2]->volume(), layers[0]->volume());
    EXPECT_GT(wind->volume(), 0.0f);
}

TEST_F(CarSounds, LiftingOffBurblesAndReversingWhines) {
    vehicle::VehicleController& car = carOnGround();
    car.object().setActive(false);
    auto& engineSound = car.object().addComponent<vehicle::EngineSound>();
    engineSound.layers = {clip("tone_1s")};
    engineSound.burbleClip = clip("loop_1s");
    engineSound.reverseClip = clip("beep_250ms");
    engineSound.fullRevSpeed = 30.0f;
    car.object().setActive(true);
    vehicles().setPlayer(&car);
    // Looks the source up by child name on each call, so it must run after the object is active
    // again and has stepped.
    const auto volume = [&](const char* name) {
        return car.object().find(name)->getComponent<audio::AudioSource>()->volume();
    };
    vehicles().drive(1, 0, 0);
    seconds(2);
    EXPECT_FLOAT_EQ(volume("Engine Burble"), 0.0f);  // on the gas
    vehicles().drive(0, 0, 0);
    // Two steps are enough for the lift to be noticed and early enough to catch the burble, which
    // has to be silent again 1.5 s later.
    steps(2);
    const float justLifted = volume("Engine Burble");
    EXPECT_GT(justLifted, 0.0f);
    seconds(1.5);
    EXPECT_FLOAT_EQ(volume("Engine Burble"), 0.0f);  // died away

    EXPECT_FLOAT_EQ(volume("Engine Reverse"), 0.0f);
    vehicles().drive(0, 1, 0);  // brakes to a stop, then drives backwards
    seconds(5);
    // Forward speed is negative when the car rolls backwards; this makes sure the whine is
    // measured in reverse and not while still braking.
    ASSERT_LT(speed(car), -2.0f);
    EXPECT_GT(volume("Engine Reverse"), 0.0f);
}

TEST_F(CarSounds, TouchingDownThudsLouderTheFasterTheCarCameDown) {
    vehicle::VehicleController& car = carOnGround();
    car.object().setActive(false);
    auto& engineSound = car.object().addComponent<vehicle::EngineSound>();
    engineSound.landClip = clip("beep_250ms");
    car.object().setActive(true);
    // The backend's own list of plays is read here because it keeps the volume, which played_ does
    // not. The cast to a reference throws if the engine runs on another backend.
    auto& backend = dynamic_cast<audio::NullAudioBackend&>(
        engine_.service<audio::Audio>().backend());
    // Returns the loudest landing clip played since the drop began, or 0 when there was none. The
    // maximum is taken because a bounce can add a quieter play after the first.
    const auto thudAfterDrop = [&](float height) {
        const std::size_t before = backend.plays().size();
        // 0.6 is the height at which carOnGround places the car, so a drop of 1.5 starts at y =
        // 2.1.
        car.transform().setPosition({0, 0.6f + height, 0});
        seconds(4.0);  // down, and settled again after the bounces
        EXPECT_TRUE(allWheelsOnGround(car)) << height;
        float heard = 0.0f;
        for (std::size_t i = before; i < backend.plays().size(); ++i)
            if (backend.plays()[i].clip == "audio/beep_250ms.wav")
                heard = std::max(heard, backend.plays()[i].settings.volume);
        return heard;
    };
    // The three drops run in the order written, each from a car that has settled after the one
    // before.
    const float hop = thudAfterDrop(0.2f), drop = thudAfterDrop(1.5f), fall = thudAfterDrop(6.0f);
    EXPECT_FLOAT_EQ(hop, 0.0f);  // the suspension takes it
    EXPECT_GT(drop, 0.0f);
    EXPECT_GT(fall, drop);
    // The highest fall reaches the component's full volume and goes no further.
    EXPECT_FLOAT_EQ(fall, engineSound.volume);
}

TEST(EngineRevs, ClimbInEachGearAndDropAtTheChangeUp) {
    using vehicle::EngineSound;
    struct Case {
        float speed, gas;
        float revs;
        int gear;
    };
    // Full-rev speed 30 over five gears gives each gear a span of 6: 5.9 is still gear 0, 6.0 is
    // gear 1, and 30, which would divide into a sixth, stays in the last gear, index 4.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0},  // idle
        {0.0f, 1.0f, 0.4f, 0},  // gas at rest: free revs
        {5.9f, 1.0f, 0.985f, 0},  // the top of first gear
        {6.0f, 1.0f, 0.45f, 1},   // just changed up
        {30.0f, 0.0f, 1.0f, 4},  // flat out in top gear
        {45.0f, 0.0f, 1.0f, 4},  // past it: the limiter
    };
    for (const Case& c : cases) {
        const auto revs = EngineSound::revsAt(c.speed, c.gas, 30.0f, 5);
        EXPECT_NEAR(revs.revs, c.revs, 0.01f) << c.speed;
        EXPECT_EQ(revs.gear, c.gear) << c.speed;
    }
    // Neighbouring layers share the range at equal power; a layer far away is silent.
    EXPECT_FLOAT_EQ(EngineSound::layerGain(0.25f, 1, 5), 1.0f);
    // 0.375 lies between layer 1, at full gain at 0.25, and layer 2. Equal power means the squares
    // of the gains add up to 1, not the gains themselves; an even split would be about 0.707 each.
    const float a = EngineSound::layerGain(0.375f, 1, 5), b = EngineSound::layerGain(0.375f, 2, 5);
    EXPECT_NEAR(a * a + b * b, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(EngineSound::layerGain(0.375f, 4, 5), 0.0f);
}

}  // namespace
