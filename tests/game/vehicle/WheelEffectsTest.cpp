// The wheel effects on the test level scene, following the chosen car: nothing while it stands,
// dust where its wheels slide, a puff at each wheel when it lands from a flight, sparks when its
// speed across the ground changes at a blow, and nothing for a put-back or a failed car held
// still.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "game/vehicle/WheelEffects.h"
#include "physics/Rigidbody.h"
#include "play/LevelFixture.h"
#include "render/ParticleSystem.h"
#include "vehicle/VehicleController.h"

namespace {

using engine::Vec3;
using render::ParticleSystem;

class WheelEffects : public level_test::LevelFixture {
protected:
    WheelEffects() {
        startLevel(2, 1);
        frames(1);
        car_ = &find("Cars/Car1");
        engine::SceneObject& holder = object("WheelEffects");
        auto& effects = holder.addComponent<game::WheelEffects>();
        effects.dust = &system("Dust", holder);
        effects.sparks = &system("Sparks", holder);
        dust_ = effects.dust.get();
        sparks_ = effects.sparks.get();
        frames(120);  // the car comes to rest on the road
    }

    /// A system that only sends what it is told to, whose particles outlive any test.
    ParticleSystem& system(const std::string& name, engine::SceneObject& parent) {
        auto& s = engine_.createObject(name, &parent).addComponent<ParticleSystem>();
        s.playOnEnable = false;
        s.maxParticles = 5000;
        s.lifetime = {100, 100};
        s.speed = {0, 0};
        return s;
    }
    physics::Rigidbody& body() { return *car_->getComponent<physics::Rigidbody>(); }
    float roadHeight() { return car_->transform().position().y - 0.6f; }

    engine::SceneObject* car_ = nullptr;
    ParticleSystem* dust_ = nullptr;
    ParticleSystem* sparks_ = nullptr;
};

TEST_F(WheelEffects, AStandingCarRaisesNothing) {
    frames(60);
    EXPECT_EQ(dust_->liveCount(), 0u);
    EXPECT_EQ(sparks_->liveCount(), 0u);
}

TEST_F(WheelEffects, WheelsSlidingSidewaysRaiseDustOnTheGround) {
    const float road = roadHeight();
    const std::size_t before = sparks_->liveCount();
    body().setVelocity({7, 0, 0});  // the car faces +z: all sideways
    frames(1);
    EXPECT_GT(sparks_->liveCount(), before) << "a blow of 7 m/s throws sparks";
    frames(20);
    EXPECT_GT(dust_->liveCount(), 10u);
    for (const ParticleSystem::Particle& p : dust_->particles())
        EXPECT_NEAR(p.position.y, road, 1.5f) << "at the wheels, not in the air";
}

// A failed car is held still at once (made kinematic): no sparks for that stop.
TEST_F(WheelEffects, AFailedCarHeldStillThrowsNoSparks) {
    body().setVelocity({0, 0, 12});
    frames(10);
    const std::size_t before = sparks_->liveCount();
    body().setKinematic(true);
    frames(5);
    EXPECT_EQ(sparks_->liveCount(), before);
}

TEST_F(WheelEffects, ALandingPuffsAtEveryWheelAndAPutBackShowsNothing) {
    const Vec3 at = car_->transform().position();
    car_->transform().setPosition(at + Vec3{0, 6, 0});  // a put-back: no hit, no landing
    body().setVelocity({0, 0, 0});
    frames(1);
    EXPECT_EQ(sparks_->liveCount(), 0u);
    EXPECT_EQ(dust_->liveCount(), 0u);
    frames(30);
    EXPECT_EQ(dust_->liveCount(), 0u) << "still falling";
    frames(50);
    const std::size_t wheels = car_->getComponent<vehicle::VehicleController>()->wheelCount();
    EXPECT_GE(dust_->liveCount(), wheels * 10) << "about 10 m/s down";
    EXPECT_EQ(sparks_->liveCount(), 0u) << "a fall is no hit";
}

}  // namespace
