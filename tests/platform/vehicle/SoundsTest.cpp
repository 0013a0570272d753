// The cars' own sounds: a crash clip for a hard hit, and the engine's two loops following
// speed and gas.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "VehicleFixture.h"
#include "audio/Audio.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "engine/Collision.h"
#include "vehicle/EngineSound.h"

namespace {

class CarSounds : public vehicle_test::VehicleFixture {
protected:
    CarSounds() {
        engine_.service<audio::Audio>().addPlayListener(
            [this](const audio::PlayRecord& r) { played_.push_back(r.clip); });
    }

    std::shared_ptr<audio::AudioClip> clip(const std::string& name) {
        return engine_.assets().load<audio::AudioClip>("audio/" + name + ".wav");
    }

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
    played_.clear();
    car.onCollisionEnter(hit(2.0f));  // too soft to hear
    EXPECT_TRUE(played_.empty());
    car.onCollisionEnter(hit(8.0f));
    car.onCollisionEnter(hit(9.0f));  // the same landing
    ASSERT_EQ(played_.size(), 1u);
    EXPECT_EQ(played_[0], car.crashClips[0]);
    seconds(0.5);
    car.onCollisionEnter(hit(8.0f));
    EXPECT_EQ(played_.size(), 2u);
}

TEST_F(CarSounds, TheEngineRevsUpWithSpeedAndGas) {
    vehicle::VehicleController& car = carOnGround();
    car.object().setActive(false);
    auto& engineSound = car.object().addComponent<vehicle::EngineSound>();
    engineSound.idleClip = clip("tone_1s");
    engineSound.revClip = clip("beep_250ms");
    engineSound.fullRevSpeed = 10.0f;
    car.object().setActive(true);
    vehicles().setPlayer(&car);
    steps(1);
    auto* idle = car.object().find("Engine Idle")->getComponent<audio::AudioSource>();
    auto* rev = car.object().find("Engine Rev")->getComponent<audio::AudioSource>();
    ASSERT_TRUE(idle && rev);
    EXPECT_TRUE(idle->loop() && idle->spatial() && idle->isPlaying());
    EXPECT_GT(idle->volume(), rev->volume());
    vehicles().drive(1, 0, 0);
    seconds(4);
    ASSERT_GT(speed(car), 10.0f);
    EXPECT_NEAR(rev->volume(), engineSound.volume, 1e-4);
    EXPECT_LT(idle->volume(), rev->volume());
}

}  // namespace
