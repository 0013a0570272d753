// A gamepad driving the game's own level scene, plugged in mid-level through SDL's virtual
// joystick and read through the window's event path: the triggers hold the pedals, the stick
// holds the arrow buttons or turns the steering wheel, A and Start press what Enter and Escape
// press, and pulling the pad out lets go of all it held.
#include <SDL.h>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "GameSetUp.h"
#include "GamepadControls.h"
#include "KeyboardControls.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/StateValues.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/lvlSelection.h"
#include "game/play/GameController.h"
#include "input/Input.h"
#include "input/SdlInput.h"
#include "support/VirtualPad.h"
#include "vehicle/OnScreenControls.h"
#include "vehicle/SteeringWheel.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"
#include "vehicle/Vehicles.h"

namespace {

using app::GamepadControls;
using game::GameController;
using testing_support::VirtualPad;

class Gamepad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }

    Gamepad() : engine_(settings()) {
        engine_.log().setEchoToStderr(false);
        app::installEverything(engine_, values_);
        sdl_ = std::make_unique<input::SdlInput>(engine_, 1280, 720);
        keyboard_ = std::make_unique<app::KeyboardControls>(engine_);
        gamepad_ = std::make_unique<GamepadControls>(engine_);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    static engine::EngineSettings settings() {
        engine::EngineSettings s;
        s.contentDir = STUNTCAR_CONTENT_DIR;
        return s;
    }

    /// Level `level` with car 1 past its intro, then the pad plugged in.
    void playLevel(int level) {
        game::lvlSelection::lvnum = level;
        game::lvlSelection::carNum = 1;
        engine_.startScene(game::MenuLoading::IngameScene);
        frames(7.5 * 60);
        pad_.emplace();
        frames(1);
        ASSERT_EQ(sdl_->gamepadCount(), 1u);
    }

    /// What the window loop does each frame: SDL's queued events to the translator, then the
    /// frame, at a fixed frame time.
    void frames(double n) {
        for (int i = 0; i < static_cast<int>(n); ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) sdl_->handle(e);
            engine_.runFrame(1.0 / 60.0);
        }
    }
    void press(SDL_GameControllerButton button) {
        pad_->button(button, true);
        frames(1);
        pad_->button(button, false);
        frames(2);
    }

    const vehicle::VehicleController& car() {
        const vehicle::VehicleController* player = engine_.service<vehicle::Vehicles>().player();
        EXPECT_TRUE(player);
        return *player;
    }
    float steer() { return engine_.findComponent<vehicle::OnScreenControls>()->values().steer; }
    static bool shown(const engine::Ref<engine::SceneObject>& page) {
        return page && page->activeInHierarchy();
    }

    engine::Engine engine_;
    engine::StateValues values_;
    std::unique_ptr<input::SdlInput> sdl_;
    std::unique_ptr<app::KeyboardControls> keyboard_;
    std::unique_ptr<GamepadControls> gamepad_;
    std::optional<VirtualPad> pad_;
};

TEST_F(Gamepad, TheRightTriggerDrivesTheCarForwardAndTheLeftOneBrakesThenReverses) {
    playLevel(2);
    pad_->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.2f);  // not yet a press
    frames(30);
    EXPECT_EQ(car().gasInput(), 0.0f);
    pad_->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.6f);
    frames(60);
    EXPECT_EQ(car().gasInput(), 1.0f) << "a pull is a finger's whole press";
    EXPECT_GT(car().forwardSpeed(), 3.0f);

    pad_->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
    pad_->axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f);
    frames(1);
    EXPECT_EQ(car().gasInput(), 0.0f);
    EXPECT_EQ(car().brakeInput(), 1.0f);
    frames(2 * 60);
    EXPECT_LT(car().forwardSpeed(), -1.0f) << "held at rest, the brake backs up";
}

TEST_F(Gamepad, TheStickHoldsTheArrowButtonsPastHalfwayOrTurnsTheWheelToWhereItPoints) {
    struct Case {
        vehicle::SteeringMode mode;
        float stick;
        float steer;  // the on-screen controls' steer
    };
    const auto arrows = vehicle::SteeringMode::Buttons;
    const auto wheel = vehicle::SteeringMode::Wheel;
    playLevel(2);
    for (const Case c : {
             Case{arrows, 0.4f, 0.0f},    // short of halfway
             Case{arrows, 0.6f, 1.0f},    // past it: the right arrow held
             Case{arrows, -1.0f, -1.0f},  // the left one
             Case{wheel, 0.1f, 0.0f},     // inside the dead zone
             Case{wheel, 0.575f, 0.5f},   // halfway from the dead zone to the end
             Case{wheel, -1.0f, -1.0f},   // full lock
         }) {
        SCOPED_TRACE(testing::Message() << "stick " << c.stick);
        engine_.service<vehicle::Vehicles>().settings().mobileSteeringMode = c.mode;
        pad_->axis(SDL_CONTROLLER_AXIS_LEFTX, c.stick);
        frames(2);
        EXPECT_NEAR(steer(), c.steer, 1e-3f);
    }
    // Let go, the wheel springs back as after a finger.
    pad_->axis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
    frames(1);
    EXPECT_LT(steer(), -0.5f);
    frames(60);
    EXPECT_EQ(steer(), 0.0f);
}

TEST_F(Gamepad, APressesThePagesMainButtonStartPausesAndBResumes) {
    playLevel(1);
    GameController* level = GameController::Instance();
    ASSERT_TRUE(level && shown(level->HelpObj));
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(shown(level->HelpObj));
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(shown(level->pausePage));
    EXPECT_EQ(engine_.timeScale(), 0.0);
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(shown(level->pausePage));
    EXPECT_EQ(engine_.timeScale(), 1.0);
}

TEST_F(Gamepad, PullingThePadOutLetsGoOfTheControlsItHeld) {
    playLevel(2);
    engine_.service<vehicle::Vehicles>().settings().mobileSteeringMode =
        vehicle::SteeringMode::Wheel;
    pad_->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    pad_->axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    frames(30);
    ASSERT_EQ(car().gasInput(), 1.0f);
    ASSERT_EQ(steer(), 1.0f);
    pad_->unplug();
    frames(60);
    EXPECT_EQ(sdl_->gamepadCount(), 0u);
    EXPECT_EQ(car().gasInput(), 0.0f);
    EXPECT_EQ(steer(), 0.0f);

    // Another pad plugged in takes over; its d-pad holds the pedals as the arrow keys do.
    pad_.emplace();
    frames(1);
    pad_->button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    frames(2);
    EXPECT_EQ(car().gasInput(), 1.0f);
}

}  // namespace
