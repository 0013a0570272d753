#pragma once

#include <string_view>

#include "PageButtons.h"
#include "PageFocus.h"
#include "WheelTurn.h"
#include "engine/EngineSystem.h"

namespace engine {
class Engine;
}  // namespace engine

namespace vehicle {
class OnScreenControls;
}  // namespace vehicle

namespace app {

/// The keyboard (and a pad, whose d-pad and buttons arrive as these keys) in the window,
/// changing no rule. While the car is driven (no page over its on-screen controls)
/// the arrow keys or W, A, S, D hold the pedals and arrow buttons (or turn the steering wheel
/// to full lock when it is the one shown). While a page is up the arrows move a focus over its
/// buttons (PageFocus) and Enter presses the focused one; before any arrow, and after the
/// mouse or a finger was used, Enter presses the page's main button. Escape presses the page's
/// back or close button, else pause. Takes its turn in the input step after the window's events
/// were applied.
class KeyboardControls final : public engine::EngineSystem {
public:
    explicit KeyboardControls(engine::Engine& engine);
    ~KeyboardControls() override;
    KeyboardControls(const KeyboardControls&) = delete;
    KeyboardControls& operator=(const KeyboardControls&) = delete;

    void input() override;

private:
    struct Key {
        const char* name;
        bool wasDown = false;
    };

    /// Whether the car is being driven: the arrows hold its controls, and no focus is drawn.
    bool driving(const vehicle::OnScreenControls* controls) const;
    void holdControls(vehicle::OnScreenControls* controls, bool held);
    void moveFocus(bool drives);
    void pressEnter();
    /// True in the input step in which the key went down.
    bool wentDown(Key& key);

    engine::Engine& engine_;
    PageButtons buttons_;
    PageFocus focus_;
    Key escape_{"escape"};
    Key enter_{"return"};
    Key left_{"left"};
    Key right_{"right"};
    Key up_{"up"};
    Key down_{"down"};
    WheelTurn wheel_;
};

}  // namespace app
