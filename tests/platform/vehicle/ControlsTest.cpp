/*
 * Presses the on-screen driving controls with simulated touches and follows the result to the car.
 * A touch at a control's screen centre is picked up in the next step, turned into gas, brake and
 * steer values, and read back from the controls, the car or the drawn picture. The controls appear
 * in mobile mode once a player car is registered, and the steering mode picks arrows or wheel.
 * Driving through the vehicle service goes the other way and moves the controls themselves.
 */
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "RecordingHooks.h"
#include "VehicleFixture.h"
#include "ui/Image.h"
#include "ui/UiDrawList.h"
#include "vehicle/OnScreenControls.h"
#include "vehicle/Pedal.h"
#include "vehicle/SteerButton.h"
#include "vehicle/SteeringWheel.h"

namespace vehicle_test {
namespace {

using input::TouchPhase;
using vehicle::ControllerType;
using vehicle::SteeringMode;
using vehicle::VehicleController;

// Screen centres of the controls in tests/content/vehicle/controls.json (1280 x 720).
constexpr engine::Vec2 kGas{1160, 140};
constexpr engine::Vec2 kBrake{960, 140};
constexpr engine::Vec2 kLeft{120, 140};
constexpr engine::Vec2 kRight{320, 140};
constexpr engine::Vec2 kWheel{220, 200};

// Builds the controls from their prefab after the hooks are in place. The canvas belongs to the
// engine, and the pointers here are borrowed from it.
class ControlsTest : public VehicleFixture {
protected:
    ControlsTest() {
        vehicles().setHooks(hooks_);
        canvas_ = &engine_.instantiatePrefab("vehicle/controls");
        controls_ = canvas_->getComponent<vehicle::OnScreenControls>();
    }

    bool shown(const char* name) const { return canvas_->find(name)->activeSelf(); }
    vehicle::SteeringWheel& wheel() const { return *controls_->steeringWheel(); }

    std::shared_ptr<RecordingHooks> hooks_ = std::make_shared<RecordingHooks>();
    engine::SceneObject* canvas_ = nullptr;
    vehicle::OnScreenControls* controls_ = nullptr;
};

TEST_F(ControlsTest, ShownOnlyInMobileModeWithARegisteredPlayer) {
    steps(1);
    EXPECT_FALSE(shown("Gas")) << "keyboard, no player";
    vehicles().switchController(1);
    EXPECT_FALSE(shown("Gas")) << "mobile, no player";

    VehicleController& car = carOnGround();
    EXPECT_EQ(vehicles().player(), &car);
    EXPECT_TRUE(shown("Gas"));
    EXPECT_TRUE(shown("Brake"));
    EXPECT_TRUE(shown("Left"));
    EXPECT_TRUE(shown("Right"));
    EXPECT_FALSE(shown("Wheel"));

    // Written straight into the settings, the mode takes effect in the next step, while the
    // changes of player and controller below must show without one.
    vehicles().settings().mobileSteeringMode = SteeringMode::Wheel;
    steps(1);
    EXPECT_FALSE(shown("Left"));
    EXPECT_TRUE(shown("Wheel"));

    car.object().setActive(false);
    EXPECT_EQ(vehicles().player(), nullptr);
    EXPECT_FALSE(shown("Gas")) << "at once, on the announcement";
    car.object().setActive(true);
    EXPECT_TRUE(shown("Gas"));
    vehicles().switchController(0);
    EXPECT_FALSE(shown("Gas"));
    EXPECT_FALSE(shown("Wheel"));
}

TEST_F(ControlsTest, PedalsAndArrowsFollowRealPresses) {
    VehicleController& car = carOnGround();
    vehicles().switchController(1);
    touch(1, kGas, TouchPhase::Began);
    touch(2, kRight, TouchPhase::Began);
    steps(1);
    EXPECT_FLOAT_EQ(car.gasInput(), 1.0f);
    EXPECT_FLOAT_EQ(car.steerInput(), 1.0f);

    // One finger leaves the right arrow and another lands on the left within the same frame, and
    // the release must not cancel the new press.
    touch(2, kRight, TouchPhase::Ended);
    touch(3, kLeft, TouchPhase::Began);
    touch(1, kGas, TouchPhase::Ended);
    touch(4, kBrake, TouchPhase::Began);
    steps(1);
    EXPECT_EQ(controls_->values(), (vehicle::DriveInput{0.0f, 1.0f, -1.0f}));
    EXPECT_EQ(car.direction(), -1) << "the brake pedal at rest reverses";
    EXPECT_FLOAT_EQ(car.steerInput(), -1.0f);

    // Hidden controls let go of their presses.
    vehicles().switchController(0);
    // Touches 3 and 4 have not ended, yet the controls come back empty: hiding them dropped the
    // presses, and showing them again does not pick them up.
    vehicles().switchController(1);
    steps(1);
    EXPECT_EQ(controls_->values(), vehicle::DriveInput{});
    EXPECT_FLOAT_EQ(car.steerInput(), 0.0f);
}

TEST_F(ControlsTest, SteeringWheelTurnsWithTheDragUpToItsLimitAndSpringsBack) {
    VehicleController& car = carOnGround();
    vehicles().settings().mobileSteeringMode = SteeringMode::Wheel;
    vehicles().switchController(1);
    // Clockwise round the centre, a quarter turn at a time.
    touch(1, kWheel + engine::Vec2{0, 100}, TouchPhase::Began);
    // Screen y grows upwards, so going from above the centre to its right is clockwise. 90 of the
    // 180 degrees allowed gives a steer of 0.5.
    touch(1, kWheel + engine::Vec2{100, 0}, TouchPhase::Moved);
    steps(1);
    EXPECT_NEAR(wheel().angle(), 90.0f, 1e-3f);
    EXPECT_NEAR(car.steerInput(), 0.5f, 1e-5f);
    // Two more quarters make 270 degrees, held at 180. The turn is sent in quarters because half a
    // turn in one move could go either way round.
    touch(1, kWheel + engine::Vec2{0, -100}, TouchPhase::Moved);
    touch(1, kWheel + engine::Vec2{-100, 0}, TouchPhase::Moved);
    steps(1);
    EXPECT_FLOAT_EQ(wheel().angle(), 180.0f) << "held at its maximum";
    EXPECT_FLOAT_EQ(car.steerInput(), 1.0f);
    // A quarter back from the limit gives 180 - 90 = 90; had the surplus been kept, 270 - 90 would
    // still read 180.
    touch(1, kWheel + engine::Vec2{0, -100}, TouchPhase::Moved);
    steps(1);
    EXPECT_NEAR(wheel().angle(), 90.0f, 1e-3f) << "turning back counts from the limit";

    touch(1, kWheel + engine::Vec2{0, -100}, TouchPhase::Ended);
    steps(8);  // 540 degrees per second of real time: 86.4 degrees back in 0.16 s
    EXPECT_NEAR(wheel().angle(), 3.6f, 1e-3f);
    // A full step would turn 10.8 degrees, more than the 3.6 left, so the spring must stop at zero
    // and not swing past it.
    steps(1);
    EXPECT_FLOAT_EQ(wheel().angle(), 0.0f);
    EXPECT_FLOAT_EQ(car.steerInput(), 0.0f);
}

TEST_F(ControlsTest, TheWheelsPictureShowsItsAngle) {
    carOnGround();
    vehicles().settings().mobileSteeringMode = SteeringMode::Wheel;
    vehicles().switchController(1);
    touch(1, kWheel + engine::Vec2{0, 100}, TouchPhase::Began);
    touch(1, kWheel + engine::Vec2{100, 0}, TouchPhase::Moved);
    steps(1);
    const engine::Color ink{0.1f, 0.2f, 0.3f, 1.0f};
    wheel().object().getComponent<ui::Image>()->setColor(ink);
    ui::UiDrawList drawList;
    const std::vector<ui::UiQuad> quads = drawList.build(engine_);
    const auto drawn = std::find_if(quads.begin(), quads.end(),
                                    [&](const ui::UiQuad& q) { return q.color == ink; });
    ASSERT_NE(drawn, quads.end());
    // A quarter turn clockwise about its centre: the bottom-left corner is drawn top-left.
    const std::array<engine::Vec2, 4> corners = drawn->corners();
    EXPECT_NEAR(corners[0].x, drawn->min.x, 1e-2f);
    EXPECT_NEAR(corners[0].y, drawn->max.y, 1e-2f);
    EXPECT_NEAR(drawn->pivot.x, kWheel.x, 1e-2f);
    EXPECT_NEAR(drawn->pivot.y, kWheel.y, 1e-2f);
}

TEST_F(ControlsTest, ControlsHookFalseFreezesTheirValues) {
    VehicleController& car = carOnGround();
    vehicles().switchController(1);
    touch(1, kGas, TouchPhase::Began);
    steps(1);
    hooks_->updateControls = false;
    hooks_->controlsCalls = 0;
    // The finger lifts while the hook refuses updates, so the pedal keeps its full value and the
    // car goes on reading 1.
    touch(1, kGas, TouchPhase::Ended);
    steps(3);
    EXPECT_EQ(hooks_->controlsCalls, 3) << "once a frame, however often they are read";
    EXPECT_FLOAT_EQ(car.gasInput(), 1.0f);

    vehicles().switchController(0);
    hooks_->controlsCalls = 0;
    steps(2);
    EXPECT_EQ(hooks_->controlsCalls, 0) << "asked only in mobile mode";
}

TEST_F(ControlsTest, DriveInMobileModeHoldsTheControls) {
    struct Case {
        SteeringMode mode;
        float steer;
        float carSteer;  // what the car reads
        bool left, right;
        float wheelAngle;
    };
    // Arrows are either held or not, and a steer of one half is where they switch: 0.4 holds
    // neither, 0.5 already holds the right one. The wheel takes the value as it is, 0.25 of 180
    // being 45 degrees.
    const Case cases[] = {
        {SteeringMode::Buttons, -0.6f, -1.0f, true, false, 0.0f},
        {SteeringMode::Buttons, 0.4f, 0.0f, false, false, 0.0f},
        {SteeringMode::Buttons, 0.5f, 1.0f, false, true, 0.0f},
        {SteeringMode::Wheel, 0.25f, 0.25f, false, false, 45.0f},
    };
    VehicleController& car = carOnGround();
    vehicles().switchController(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steer);
        vehicles().settings().mobileSteeringMode = c.mode;
        vehicles().drive(0.7f, 0.2f, c.steer);
        steps(1);
        EXPECT_FLOAT_EQ(controls_->gasPedal()->value(), 0.7f);
        EXPECT_FLOAT_EQ(controls_->brakePedal()->value(), 0.2f);
        EXPECT_EQ(controls_->leftButton()->isHeld(), c.left);
        EXPECT_EQ(controls_->rightButton()->isHeld(), c.right);
        EXPECT_FLOAT_EQ(wheel().angle(), c.wheelAngle);
        EXPECT_FLOAT_EQ(car.gasInput(), 0.7f);
        EXPECT_FLOAT_EQ(car.steerInput(), c.carSteer);
    }

    vehicles().stopDriving();
    // The wheel has time to spring back: at 540 degrees per second 45 degrees take about 0.08 s,
    // and ten steps give it 0.2 s.
    steps(10);
    EXPECT_FLOAT_EQ(controls_->gasPedal()->value(), 0.0f);
    EXPECT_FLOAT_EQ(wheel().angle(), 0.0f);
    EXPECT_FLOAT_EQ(car.steerInput(), 0.0f);
}

}  // namespace
}  // namespace vehicle_test
