/*
 * Drives a car through the physics and checks speed, braking, reverse, turning, jumping and
 * repeatability. Drive commands given to the vehicle service hold until they are replaced or
 * stopped, so a test sets one, runs some steps and reads the car's effective inputs, pose and
 * wheel contacts. What a pedal does depends on the direction of travel, which is why inputs and
 * direction are checked together. The last test builds its own engines, one after the other, to
 * compare two runs.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "VehicleFixture.h"

namespace vehicle_test {
namespace {

using vehicle::VehicleController;

class DrivingTest : public VehicleFixture {};

// Drivers that plan ahead (the autopilot) read these instead of assuming a car's tuning: each
// value must be the one its scene file gives, none of them a default.
TEST_F(DrivingTest, TuningReadsTheValuesTheSceneFileGives) {
    engine::SceneObject& car = engine_.instantiatePrefab("vehicle/tuned_car");
    // Read before any step, so the values have to be there as soon as the prefab is built.
    const VehicleController& tuned = *car.getComponent<VehicleController>();
    EXPECT_EQ(tuned.topSpeed(), 24.0f);
    EXPECT_EQ(tuned.maxSteerAngle(), 31.0f);
    EXPECT_EQ(tuned.topSpeedSteerAngle(), 9.0f);
    EXPECT_EQ(tuned.steerSpeed(), 120.0f);
}

TEST_F(DrivingTest, AcceleratesToAUsefulSpeedAndBrakesToAStop) {
    VehicleController& car = carOnGround();
    vehicles().drive(1, 0, 0);
    seconds(3.0);
    EXPECT_GT(speed(car), 20.0f);
    seconds(3.0);
    EXPECT_GT(speed(car), 27.0f);
    EXPECT_LT(speed(car), 31.0f);
    EXPECT_FLOAT_EQ(car.gasInput(), 1.0f);

    vehicles().drive(0, 1, 0);
    const float startZ = position(car).z;
    steps(10);
    EXPECT_EQ(car.direction(), 1) << "braking at speed is not reverse";
    EXPECT_FLOAT_EQ(car.brakeInput(), 1.0f);
    EXPECT_FLOAT_EQ(car.gasInput(), 0.0f);
    int brakingSteps = 10;
    // Counting starts at the ten steps already braked. The loop ends at 0.1 m/s because the held
    // brake would go on into reverse, and at 250 steps if the car does not stop.
    while (speed(car) > 0.1f && brakingSteps < 250) {
        steps(1);
        ++brakingSteps;
    }
    EXPECT_LT(brakingSteps, 200) << "stops within 4 s";
    EXPECT_LT(position(car).z - startZ, 55.0f);
    EXPECT_NEAR(position(car).x, 0.0f, 0.5f) << "brakes in a straight line";
}

TEST_F(DrivingTest, BrakeAtRestEngagesReverseAndGasGoesForwardAgain) {
    VehicleController& car = carOnGround();
    vehicles().drive(0, 1, 0);
    seconds(2.0);
    EXPECT_EQ(car.direction(), -1);
    EXPECT_LT(speed(car), -3.0f);
    // In reverse the brake pedal drives: the effective inputs swap.
    EXPECT_FLOAT_EQ(car.gasInput(), 1.0f);
    EXPECT_FLOAT_EQ(car.brakeInput(), 0.0f);
    seconds(3.0);
    EXPECT_GT(speed(car), -10.5f) << "reverse has its own top speed";

    vehicles().drive(1, 0, 0);
    // Gas acts as the brake while the car still rolls backwards, until it is slow enough to change
    // direction.
    steps(5);
    EXPECT_EQ(car.direction(), -1) << "gas while reversing fast brakes first";
    EXPECT_FLOAT_EQ(car.brakeInput(), 1.0f);
    seconds(3.0);
    EXPECT_EQ(car.direction(), 1);
    EXPECT_GT(speed(car), 3.0f);
}

TEST_F(DrivingTest, FullLockAtSpeedTurnsTheHeadingWithoutRollingOver) {
    struct Case {
        float steer;
        float headingSide;  // sign of the forward axis' x after the turn
    };
    for (const Case c : {Case{1.0f, 1.0f}, Case{-1.0f, -1.0f}}) {
        SCOPED_TRACE(c.steer);
        // The last case's full lock would otherwise steer the new car while it settles.
        vehicles().stopDriving();
        VehicleController& car = carOnGround({c.steer * 50.0f, 0.6f, 0});
        vehicles().drive(1, 0, 0);
        seconds(4.0);
        ASSERT_GT(speed(car), 23.0f);
        vehicles().drive(1, 0, c.steer);
        // Keeps the worst tilt of the whole turn; a car that tipped and fell back onto its wheels
        // would pass a check made at the end.
        float leastUpright = 1.0f;
        for (int i = 0; i < 2 * kStepsPerSecond; ++i) {
            steps(1);
            leastUpright = std::min(leastUpright, uprightness(car));
        }
        // Multiplied by the side, so one limit serves both turns: x above 0.5 means the car has
        // swung more than 30 degrees from its start along z.
        EXPECT_GT(car.transform().forward().x * c.headingSide, 0.5f);
        EXPECT_GT(leastUpright, 0.95f);
        EXPECT_TRUE(allWheelsOnGround(car));
        EXPECT_FLOAT_EQ(car.steerInput(), c.steer);
        // The wheel visuals follow the simulated wheels: on the ground, the front ones steered.
        const auto axleTurn = [&car](const char* wheel) {
            const engine::Vec3 axle = car.object().find(wheel)->transform().right();
            return glm::degrees(std::acos(std::min(1.0f, glm::dot(axle, car.transform().right()))));
        };
        // The angle from acos has no sign, so a left turn's negative steer angle is compared by
        // its size.
        EXPECT_NEAR(axleTurn("WheelFL"), std::abs(car.steerAngle()), 0.5f);
        EXPECT_NEAR(axleTurn("WheelRR"), 0.0f, 0.5f);
        EXPECT_NEAR(car.object().find("WheelRR")->transform().position().y, 0.38f, 0.05f);
        engine_.destroy(car.object());
    }
}

TEST_F(DrivingTest, JumpOffARampLandsOnItsWheels) {
    VehicleController& car = carOnGround();
    // Its top rises along +z at 15 degrees, up to about 2 m.
    box("Ramp", {0, 0.6f, 40}, {8, 1, 12}, {-15, 0, 0});
    vehicles().drive(1, 0, 0);
    int airborneSteps = 0;
    int landedAt = -1;
    for (int i = 0; i < 8 * kStepsPerSecond && landedAt < 0; ++i) {
        steps(1);
        const bool anyOnGround = car.wheelOnGround(0) || car.wheelOnGround(1) ||
                                 car.wheelOnGround(2) || car.wheelOnGround(3);
        if (!anyOnGround) ++airborneSteps;
        // Contact counts as a landing once the car has been in the air, so the run-up does not end
        // the loop. landedAt stays -1 if no landing comes within 8 s.
        if (anyOnGround && airborneSteps > 0) landedAt = i;
    }
    ASSERT_GT(airborneSteps, 25) << "over half a second in the air";
    ASSERT_GE(landedAt, 0);
    seconds(1.0);
    EXPECT_TRUE(allWheelsOnGround(car));
    EXPECT_GT(uprightness(car), 0.99f);
    EXPECT_GT(speed(car), 15.0f);
}

TEST_F(DrivingTest, DriveInKeyboardModeUsesTheGivenValuesUntilStopped) {
    VehicleController& car = carOnGround();
    vehicles().drive(0.5f, 0, -0.25f);
    steps(1);
    EXPECT_FLOAT_EQ(car.gasInput(), 0.5f);
    EXPECT_FLOAT_EQ(car.steerInput(), -0.25f);

    input().setKey("right", true);
    steps(1);
    EXPECT_FLOAT_EQ(car.steerInput(), -0.25f) << "the drive holds over the keys";
    vehicles().stopDriving();
    // The right key is still down from before, which is where the full steer comes from once the
    // drive is gone.
    input().setKey("up", true);
    steps(1);
    EXPECT_FLOAT_EQ(car.gasInput(), 1.0f);
    EXPECT_FLOAT_EQ(car.steerInput(), 1.0f);
}

/// A drive with throttle, a turn and braking, in a fresh engine; the car's final pose.
struct Pose {
    engine::Vec3 position;
    engine::Quat rotation;
};

Pose recordedDrive() {
    engine::EngineSettings settings;
    settings.contentDir = STUNTCAR_TEST_CONTENT_DIR;
    engine::Engine engine(settings);
    engine.log().setEchoToStderr(false);
    physics::installPhysics(engine);
    render::installRender(engine);
    vehicle::installVehicle(engine);
    engine.instantiatePrefab("vehicle/ground");
    engine::SceneObject& car = engine.instantiatePrefab("vehicle/car");
    car.transform().setPosition({0, 0.6f, 0});
    auto& vehicles = engine.service<vehicle::Vehicles>();
    // Full gas, a right turn under gas, braking at full left lock, then rolling free: 400 frames
    // of a fixed 1/60 s, so no clock enters the result.
    const struct {
        float gas, brake, steer;
        int frames;
    } script[] = {{1, 0, 0, 150}, {1, 0, 0.6f, 100}, {0, 1, -1, 120}, {0, 0, 0, 30}};
    for (const auto& part : script) {
        vehicles.drive(part.gas, part.brake, part.steer);
        for (int i = 0; i < part.frames; ++i) engine.runFrame(1.0 / 60.0);
    }
    return {car.transform().position(), car.transform().rotation()};
}

TEST(DeterminismTest, TheSameDriveTwiceEndsInTheSamePoseBitForBit) {
    const Pose first = recordedDrive();
    const Pose second = recordedDrive();
    // Compares the stored bits, since == would let 0.0 pass for -0.0.
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bits(first.position[i]), bits(second.position[i]));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bits(first.rotation[i]), bits(second.rotation[i]));
    EXPECT_GT(glm::length(first.position), 20.0f) << "the drive went somewhere";
}

}  // namespace
}  // namespace vehicle_test
