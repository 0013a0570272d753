/*
 * Once a frame, turns the pad's axes into held states of the scene's on-screen controls and a
 * steer for the wheel; the system is registered for exactly this object's life, so the engine must
 * outlive it.
 */
#include "GamepadControls.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "input/Input.h"
#include "vehicle/OnScreenControls.h"
#include "vehicle/Pedal.h"
#include "vehicle/SteerButton.h"

namespace app {

GamepadControls::GamepadControls(engine::Engine& engine) : engine_(engine) {
    engine_.addSystem(*this);
}

GamepadControls::~GamepadControls() {
    engine_.removeSystem(*this);
}

float GamepadControls::steerOf(float stick) {
    const float beyond = std::abs(stick) - kDeadZone;
    if (!(beyond > 0.0f)) return 0.0f;
    // Rescaled so that steering grows from 0 at the dead zone's edge: a stick at -0.575 is 0.425
    // beyond it, and 0.425 / 0.85 gives -0.5.
    return std::copysign(std::min(beyond / (1.0f - kDeadZone), 1.0f), stick);
}

void GamepadControls::input() {
    auto* controls = engine_.findComponent<vehicle::OnScreenControls>();
    if (!controls) return;
    const auto& pad = engine_.service<input::Input>();
    const float stick = pad.axis("leftx");
    const auto hold = [](vehicle::HeldControl* control, bool held) {
        // Set every frame, false included, which is what releases a control.
        if (control) control->setPadHeld(held);
    };
    hold(controls->gasPedal(), pad.axis("righttrigger") > kTriggerPull);
    hold(controls->brakePedal(), pad.axis("lefttrigger") > kTriggerPull);
    hold(controls->leftButton(), stick < -kArrowPush);
    hold(controls->rightButton(), stick > kArrowPush);
    wheel_.turn(controls->steeringWheel(), steerOf(stick));
}

}  // namespace app
