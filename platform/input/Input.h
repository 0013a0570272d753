#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Touch.h"
#include "engine/EngineService.h"
#include "engine/EngineSystem.h"

namespace engine {
class Engine;
}

namespace input {

/// Touches, the pointer and keys as the game reads them in a frame. The front end (window
/// events, or a headless script) reports changes; they take effect in the frame's input step,
/// where touches are also routed to the UI like real ones.
///
/// Touch rules: a touch not reported again stays down, stationary; ended and canceled touches
/// are gone after the frame in which they ended. The pointer follows the earliest-begun touch.
class Input : public engine::EngineService, public engine::EngineSystem {
public:
    explicit Input(engine::Engine& engine) : engine_(engine) {}

    const std::vector<Touch>& touches() const { return touches_; }
    std::size_t touchCount() const { return touches_.size(); }
    /// The earliest-begun touch's position, or where the pointer was last.
    engine::Vec2 pointerPosition() const { return pointer_; }
    bool pointerHeld() const { return !touches_.empty(); }

    /// A key held down, by name ("left", "right", "up", "down", "space", "c", ...).
    bool key(std::string_view name) const { return keys_.contains(std::string(name)); }
    /// -1, 0 or 1 from a pair of keys.
    float axis(std::string_view negative, std::string_view positive) const;
    /// An analog control by name, 0 while none reports it: a gamepad's sticks ("leftx", "lefty",
    /// "rightx", "righty": -1..1, right and down positive) and triggers ("lefttrigger",
    /// "righttrigger": 0..1).
    float axis(std::string_view name) const;

    /// Applies touch changes now, routing them to the UI; call from the input step (the
    /// headless runner's queued steps run there; the window build feeds its events there).
    void applyTouches(const std::vector<TouchUpdate>& updates);
    void setKey(std::string_view name, bool down);
    /// 0 lets the control go.
    void setAxis(std::string_view name, float value);

    /// Frame step 2: last frame's ended touches go, the others become stationary.
    void input() override;

private:
    void route(const Touch& touch);
    void followPointer();

    engine::Engine& engine_;
    std::vector<Touch> touches_;  // in the order they began
    std::set<std::string, std::less<>> keys_;
    std::map<std::string, float, std::less<>> axes_;  // those away from 0
    engine::Vec2 pointer_{0, 0};
};

}  // namespace input
