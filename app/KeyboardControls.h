#pragma once

#include <string_view>

#include "engine/EngineSystem.h"

namespace engine {
class Engine;
}  // namespace engine

namespace vehicle {
class SteeringWheel;
}  // namespace vehicle

namespace app {

/// The keyboard as a convenience in the window, changing no rule: the arrow keys or W, A, S, D
/// hold the on-screen pedals and arrow buttons while they are shown (or turn the steering wheel
/// to full lock when it is the one shown), Escape presses pause (or resume, or closes the prompt
/// that is up), and Enter presses the main button of the page that is up. Takes its turn in the
/// input step after the window's events were applied.
class KeyboardControls final : public engine::EngineSystem {
public:
    explicit KeyboardControls(engine::Engine& engine);
    ~KeyboardControls() override;
    KeyboardControls(const KeyboardControls&) = delete;
    KeyboardControls& operator=(const KeyboardControls&) = delete;

    void input() override;

private:
    void holdControls();
    void turnWheel(vehicle::SteeringWheel* wheel, float steer);
    /// True in the input step in which the key went down.
    bool wentDown(std::string_view key, bool& wasDown);

    engine::Engine& engine_;
    bool escapeWasDown_ = false;
    bool enterWasDown_ = false;
    bool turningWheel_ = false;
};

}  // namespace app
