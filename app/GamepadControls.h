#pragma once

#include "WheelTurn.h"
#include "engine/EngineSystem.h"

namespace engine {
class Engine;
}  // namespace engine

namespace app {

/// A gamepad's sticks and triggers in the window, changing no rule: they hold the on-screen
/// controls a finger would. The right trigger holds the gas pedal and the left one the brake
/// while pulled past `kTriggerPull`; the left stick turns the steering wheel to where it points
/// when the wheel is shown, or holds the arrow button on its side while pushed past `kArrowPush`
/// when the arrows are. The pad's buttons arrive as keys (A as Enter, B and Start as Escape, the
/// d-pad as the arrow keys), which KeyboardControls serves. Takes its turn in the input step
/// after the window's events were applied.
class GamepadControls final : public engine::EngineSystem {
public:
    /// Of a trigger's travel, 0..1: a finger's press has no depth, so neither has the pad's.
    static constexpr float kTriggerPull = 0.25f;
    /// Of the stick's travel to either side, as an arrow button counts as held by a steer.
    static constexpr float kArrowPush = 0.5f;
    /// Of the stick's travel: a stick at rest rarely reads 0, and the wheel should not creep.
    static constexpr float kDeadZone = 0.15f;

    explicit GamepadControls(engine::Engine& engine);
    ~GamepadControls() override;
    GamepadControls(const GamepadControls&) = delete;
    GamepadControls& operator=(const GamepadControls&) = delete;

    void input() override;

    /// -1..1 from the stick's -1..1: 0 inside the dead zone, then on up to full lock.
    static float steerOf(float stick);

private:
    engine::Engine& engine_;
    WheelTurn wheel_;
};

}  // namespace app
