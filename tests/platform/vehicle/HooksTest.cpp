/*
 * Checks that the game's hooks are asked at the right moments and that their answers take effect.
 * A shared recorder logs the calls made while the car steps, and its flags, flipped between steps,
 * cut the motor torque or stop the car reading its inputs. Records are cleared where earlier steps
 * would blur a count.
 */
#include <memory>

#include "RecordingHooks.h"
#include "VehicleFixture.h"
#include "vehicle/Wheel.h"

namespace vehicle_test {
namespace {

using vehicle::VehicleController;

class HooksTest : public VehicleFixture {
protected:
    HooksTest() { vehicles().setHooks(hooks_); }

    std::shared_ptr<RecordingHooks> hooks_ = std::make_shared<RecordingHooks>();
};

TEST_F(HooksTest, WheelMotorHookRunsOncePerPoweredWheelEachStep) {
    struct Case {
        bool frontPowered;
        std::vector<std::size_t> wheelsPerStep;
    };
    for (const Case& c : {Case{true, {0, 1, 2, 3}}, Case{false, {2, 3}}}) {
        SCOPED_TRACE(c.frontPowered);
        engine::SceneObject& car = engine_.instantiatePrefab("vehicle/car");
        car.transform().setPosition({c.frontPowered ? 0.0f : 20.0f, 0.6f, 0});
        // Wheels are read when the car first steps.
        car.find("WheelFL")->getComponent<vehicle::Wheel>()->powered = c.frontPowered;
        car.find("WheelFR")->getComponent<vehicle::Wheel>()->powered = c.frontPowered;
        vehicles().drive(1, 0, 0);
        steps(2);
        // Drops the calls of the first two steps, so exactly three steps are counted: 12 calls
        // with four powered wheels, 6 with two.
        hooks_->motorCalls.clear();
        steps(3);
        ASSERT_EQ(hooks_->motorCalls.size(), 3 * c.wheelsPerStep.size());
        for (std::size_t i = 0; i < hooks_->motorCalls.size(); ++i) {
            // Within a step the hook must go through the powered wheels in rising order. With the
            // rear pair alone, call 3 is entry 3 % 2 = 1, which is wheel 3.
            EXPECT_EQ(hooks_->motorCalls[i].wheel, c.wheelsPerStep[i % c.wheelsPerStep.size()]);
            EXPECT_GT(hooks_->motorCalls[i].torque, 0.0f);
        }
        engine_.destroy(car);
    }
}

TEST_F(HooksTest, ZeroFromTheWheelMotorHookRemovesDrive) {
    VehicleController& car = carOnGround();
    hooks_->cutTorque = true;
    vehicles().drive(1, 0, 0);
    seconds(2.0);
    EXPECT_NEAR(speed(car), 0.0f, 0.05f);
    // The pedal still reads full, as the hook takes away the torque and not the input.
    EXPECT_FLOAT_EQ(car.gasInput(), 1.0f);

    hooks_->cutTorque = false;
    seconds(1.0);
    EXPECT_GT(speed(car), 5.0f);
}

TEST_F(HooksTest, GroundContactHookSeesAllWheelsOffTheGroundInTheAir) {
    engine_.instantiatePrefab("vehicle/ground");
    engine::SceneObject& object = engine_.instantiatePrefab("vehicle/car");
    object.transform().setPosition({0, 4.0f, 0});
    const VehicleController& car = *object.getComponent<VehicleController>();
    const int stepsRun = 100;
    steps(stepsRun);
    // Once per step from the car's second step on, when its wheels' contact is first known.
    ASSERT_EQ(hooks_->contactCalls.size(), static_cast<std::size_t>(stepsRun - 1));
    EXPECT_FALSE(hooks_->contactCalls.front()) << "falling from 4 m";
    EXPECT_TRUE(hooks_->contactCalls.back());
    // In the air until touch-down, then on the ground: one change only.
    int changes = 0;
    // A bounce that lifted all four wheels again would add two more changes.
    for (std::size_t i = 1; i < hooks_->contactCalls.size(); ++i)
        changes += hooks_->contactCalls[i] != hooks_->contactCalls[i - 1] ? 1 : 0;
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(car.isInAir) << "the controller never writes it";
}

TEST_F(HooksTest, InputHookFalseKeepsTheLastInputs) {
    VehicleController& car = carOnGround();
    vehicles().drive(0.8f, 0, 0.5f);
    steps(1);
    hooks_->readInput = false;
    hooks_->inputCalls = 0;
    // This drive is not read while the hook answers false, but it is kept: the first step after
    // the hook allows it takes 0.2 and -1.
    vehicles().drive(0.2f, 0, -1);
    steps(5);
    EXPECT_EQ(hooks_->inputCalls, 5);
    EXPECT_FLOAT_EQ(car.gasInput(), 0.8f);
    EXPECT_FLOAT_EQ(car.steerInput(), 0.5f);

    hooks_->readInput = true;
    steps(1);
    EXPECT_FLOAT_EQ(car.gasInput(), 0.2f);
    EXPECT_FLOAT_EQ(car.steerInput(), -1.0f);
}

}  // namespace
}  // namespace vehicle_test
