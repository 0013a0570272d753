// The ten car prefabs of the game's content: each carries what the level relies on, drives,
// brakes and turns without rolling over, and each later car is at least as quick as the one
// before it while staying close enough to the first for the same stunts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioModule.h"
#include "engine/Engine.h"
#include "engine/StateValues.h"
#include "game/GameModule.h"
#include "game/vehicle/CarHandler.h"
#include "game/vehicle/CarLights.h"
#include "physics/BoxCollider.h"
#include "physics/PhysicsModule.h"
#include "physics/Rigidbody.h"
#include "render/RenderModule.h"
#include "ui/UiModule.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleModule.h"
#include "vehicle/Vehicles.h"
#include "vehicle/Wheel.h"

namespace {

constexpr int kCars = 10;
/// One physics step per frame.
constexpr double kStep = 0.02;

/// An engine over the game's own content with the game installed, its flat test ground and
/// one car standing on it.
class Track {
public:
    explicit Track(int carNumber) : engine_(settings()) {
        engine_.log().setEchoToStderr(false);
        audio::installAudio(engine_);
        ui::installUi(engine_);
        render::installRender(engine_);
        physics::installPhysics(engine_);
        vehicle::installVehicle(engine_);
        game::installGame(engine_, values_);
        engine_.instantiatePrefab("levels/testground");
        car_ = &engine_.instantiatePrefab("cars/car" + std::to_string(carNumber));
        car_->transform().setPosition({0.0f, 0.6f, 0.0f});
    }

    engine::Engine& engine() { return engine_; }
    engine::SceneObject& car() { return *car_; }
    vehicle::VehicleController& controller() {
        return *car_->getComponent<vehicle::VehicleController>();
    }
    float speed() { return controller().forwardSpeed(); }
    float upright() { return car_->transform().up().y; }

    void drive(float gas, float brake, float steer) {
        engine_.service<vehicle::Vehicles>().drive(gas, brake, steer);
    }
    void step() { engine_.runFrame(kStep); }
    /// Steps until `done` or `seconds` have passed; whether `done` came true.
    template <class Done>
    bool stepUntil(double seconds, const Done& done) {
        for (double t = 0.0; t < seconds; t += kStep) {
            step();
            if (done()) return true;
        }
        return false;
    }

    /// A solid slab tilted about x (negative degrees rise along +z).
    void ramp(engine::Vec3 position, engine::Vec3 size, float degrees) {
        engine::SceneObject& slab = engine_.createObject("Ramp");
        slab.transform().setPosition(position);
        slab.transform().setEulerAngles({degrees, 0.0f, 0.0f});
        slab.addComponent<physics::BoxCollider>().setSize(size);
    }

private:
    static engine::EngineSettings settings() {
        engine::EngineSettings s;
        s.contentDir = STUNTCAR_CONTENT_DIR;
        return s;
    }

    engine::StateValues values_;
    engine::Engine engine_;
    engine::SceneObject* car_ = nullptr;
};

/// What a car does on the flat: full gas from rest, full brake from 25 m/s, full gas again;
/// and full-lock turns at speed.
struct Figures {
    double secondsTo20 = 0.0;
    double stoppingDistance = 0.0;
    double topSpeed = 0.0;
    /// Degrees off the start heading at worst, on the straight runs with the wheel centred.
    double worstHeading = 0.0;
    double turnedDegrees = 0.0;
    /// The least world-up component of the car's own up axis seen in the turns.
    double leastUpright = 1.0;
};

/// Degrees about the vertical, 0 along +z.
double heading(const engine::SceneObject& car) {
    const engine::Vec3 f = car.transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

void measureStraight(int number, Figures& out) {
    Track track(number);
    // Far back on the ground, which ends 500 m from its centre.
    track.car().transform().setPosition({0.0f, 0.6f, -450.0f});
    track.stepUntil(1.0, [] { return false; });  // settle on the suspension
    const auto runUntil = [&](double seconds, const auto& done) {
        return track.stepUntil(seconds, [&] {
            out.worstHeading = std::max(out.worstHeading, std::abs(heading(track.car())));
            return done();
        });
    };
    track.drive(1.0f, 0.0f, 0.0f);
    const std::uint64_t start = track.engine().frameCount();
    runUntil(10.0, [&] { return track.speed() >= 20.0f; });
    out.secondsTo20 = static_cast<double>(track.engine().frameCount() - start) * kStep;
    runUntil(5.0, [&] { return track.speed() >= 25.0f; });
    const engine::Vec3 braking = track.car().transform().position();
    track.drive(0.0f, 1.0f, 0.0f);
    runUntil(10.0, [&] { return track.speed() < 0.5f; });
    out.stoppingDistance = glm::length(track.car().transform().position() - braking);
    track.drive(1.0f, 0.0f, 0.0f);
    runUntil(10.0, [] { return false; });
    out.topSpeed = track.speed();
}

void measureTurns(int number, Figures& out) {
    Track track(number);
    track.stepUntil(1.0, [] { return false; });
    track.drive(1.0f, 0.0f, 0.0f);
    track.stepUntil(10.0, [&] { return track.speed() >= 20.0f; });
    for (const float steer : {1.0f, -1.0f, 1.0f}) {
        track.drive(1.0f, 0.0f, steer);
        double last = heading(track.car());
        track.stepUntil(2.5, [&] {
            out.leastUpright = std::min<double>(out.leastUpright, track.upright());
            const double now = heading(track.car());
            out.turnedDegrees += std::abs(std::remainder(now - last, 360.0));
            last = now;
            return false;
        });
    }
}

const std::vector<Figures>& figures() {
    static const std::vector<Figures> all = [] {
        std::vector<Figures> list(kCars);
        for (int k = 1; k <= kCars; ++k) {
            measureStraight(k, list[static_cast<std::size_t>(k - 1)]);
            measureTurns(k, list[static_cast<std::size_t>(k - 1)]);
        }
        return list;
    }();
    return all;
}

TEST(Cars, EachCarriesWhatTheLevelReliesOn) {
    for (int k = 1; k <= kCars; ++k) {
        SCOPED_TRACE("car " + std::to_string(k));
        Track track(k);
        track.step();
        engine::SceneObject& car = track.car();
        EXPECT_EQ(car.name(), "Car" + std::to_string(k));
        EXPECT_TRUE(car.compareTag("Player"));
        EXPECT_NE(car.getComponent<physics::Rigidbody>(), nullptr);
        EXPECT_NE(car.getComponent<physics::BoxCollider>(), nullptr);
        EXPECT_NE(car.getComponent<game::CarHandler>(), nullptr);
        vehicle::VehicleController& controller = track.controller();
        EXPECT_EQ(track.engine().service<vehicle::Vehicles>().player(), &controller);
        // The landing sound is the second clip.
        ASSERT_GE(controller.crashClips.size(), 2u);
        EXPECT_NE(controller.crashClips[1], nullptr);

        ASSERT_EQ(controller.wheelCount(), 4u);
        int steered = 0;
        for (std::size_t i = 0; i < controller.wheelCount(); ++i) {
            EXPECT_TRUE(controller.wheel(i)->powered);
            steered += controller.wheel(i)->steered ? 1 : 0;
        }
        EXPECT_EQ(steered, 2);

        const auto* lights = car.getComponentInChildren<game::CarLights>(true);
        ASSERT_NE(lights, nullptr);
        EXPECT_TRUE(lights->lightRenderer);
        ASSERT_EQ(lights->brakeImgs.size(), 2u);
        ASSERT_EQ(lights->reverseImgs.size(), 2u);
        for (const auto& sprite : lights->brakeImgs) EXPECT_TRUE(sprite);
        for (const auto& sprite : lights->reverseImgs) EXPECT_TRUE(sprite);
    }
}

TEST(Cars, EachDrivesBrakesAndTurnsWithoutRollingOver) {
    const auto& all = figures();
    for (int k = 1; k <= kCars; ++k) {
        SCOPED_TRACE("car " + std::to_string(k));
        const Figures& f = all[static_cast<std::size_t>(k - 1)];
        EXPECT_LT(f.secondsTo20, 8.0);
        EXPECT_GT(f.topSpeed, 27.0);
        EXPECT_LT(f.stoppingDistance, 40.0);
        EXPECT_LT(f.worstHeading, 2.0);
        EXPECT_GT(f.turnedDegrees, 180.0);
        EXPECT_GT(f.leastUpright, 0.85);
    }
}

TEST(Cars, LaterCarsAreQuickerButNotSoMuchThatTheyOvershootTheStunts) {
    const auto& all = figures();
    for (std::size_t i = 1; i < all.size(); ++i) {
        SCOPED_TRACE("car " + std::to_string(i + 1));
        EXPECT_LE(all[i].secondsTo20, all[i - 1].secondsTo20);
        EXPECT_GE(all[i].topSpeed, all[i - 1].topSpeed);
        EXPECT_LE(all[i].stoppingDistance, all[i - 1].stoppingDistance);
        EXPECT_LE(all[i].topSpeed, 1.35 * all.front().topSpeed);
    }
}

TEST(Cars, EachLandsARampJumpUpright) {
    for (int k = 1; k <= kCars; ++k) {
        SCOPED_TRACE("car " + std::to_string(k));
        Track track(k);
        // A 12 degree kicker 8 m long, its lip about 1.7 m up, 70 m from the start.
        track.ramp({0.0f, 0.4f, 70.0f}, {6.0f, 0.5f, 8.0f}, -12.0f);
        track.stepUntil(1.0, [] { return false; });
        track.drive(1.0f, 0.0f, 0.0f);
        bool flew = false;
        track.stepUntil(12.0, [&] {
            flew = flew || track.controller().isInAir;
            return track.car().transform().position().z > 120.0f;
        });
        EXPECT_TRUE(flew);
        track.stepUntil(2.0, [] { return false; });
        EXPECT_GT(track.upright(), 0.95);
        EXPECT_FALSE(track.controller().isInAir);
        EXPECT_GT(track.speed(), 15.0f);
    }
}

}  // namespace
