#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "SdlGamepads.h"
#include "Touch.h"
#include "engine/EngineSystem.h"
#include "engine/Math.h"

union SDL_Event;

namespace engine {
class Engine;
}

namespace input {

class Input;

/// Turns a window's SDL events into what Input reports: the left mouse button as one touch,
/// fingers as touches of their own, keys by name, gamepads' buttons as the keys they stand for
/// and their sticks and triggers as axes (see SdlGamepads). Events are collected as they arrive
/// and applied in the next input step, after Input has aged last frame's touches.
///
/// One physical press is one touch: mouse events SDL makes from fingers and finger events it
/// makes from the mouse are dropped. Each touch changes phase at most once a frame, so a touch
/// that begins is seen as begun, and moves within a frame add up to one move; what comes after
/// a begin or an end waits for the next frame. A key likewise changes once a frame, so a press
/// shorter than a frame is still seen held. A key is held while the keyboard or any pad holds
/// it; an axis reads the pad that pushes it furthest. An unplugged pad lets go of its keys and
/// axes. Losing the window's focus cancels every touch and releases every key and axis.
///
/// Key names are SDL's in lower case: "left", "right", "up", "down", "space", "return",
/// "escape", "w", "a", "s", "d", "c", ...
class SdlInput : public engine::EngineSystem {
public:
    /// The mouse's touch id; fingers take the lowest free id from 1.
    static constexpr int kMouseTouchId = 0;

    /// `windowWidth` x `windowHeight`: the window's size in SDL's window coordinates (those of
    /// mouse events), which may differ from the screen's pixels (the engine's screen size).
    SdlInput(engine::Engine& engine, int windowWidth, int windowHeight);
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Takes one event of the window.
    void handle(const SDL_Event& event);

    /// The name a key goes by, from its SDL keycode: SDL's name in lower case ("" for none).
    static std::string keyName(std::int32_t keycode);

    void input() override;

    std::size_t gamepadCount() const { return gamepads_.count(); }

private:
    using FingerKey = std::pair<std::int64_t, std::int64_t>;  // touch device, finger
    /// Who holds a key: the keyboard, or a pad by SDL's instance id (never negative).
    static constexpr std::int32_t kKeyboard = -1;
    /// A touch that is down, where it was last reported.
    struct Held {
        int id = 0;
        engine::Vec2 position{0, 0};
    };

    /// Each key changes at most once a step; a later change waits for the next.
    void applyKeys();
    void applyAxes();
    /// This frame's one change per touch, moves joined; the rest stays pending.
    std::vector<TouchUpdate> takeFrameTouches();
    void mouseButton(const SDL_Event& event, bool down);
    void mouseMotion(const SDL_Event& event);
    void finger(const SDL_Event& event);
    void key(const SDL_Event& event, bool down);
    /// Reports a key's change when its first holder takes it or its last one lets go.
    void hold(std::string_view name, std::int32_t holder, bool down);
    void padButton(const SDL_Event& event, bool down);
    void padAxis(std::int32_t pad, const std::string& name, float value);
    void unplugged(std::int32_t pad);
    void windowEvent(const SDL_Event& event);
    void report(Held& touch, engine::Vec2 position, TouchPhase phase);
    void releaseAll();
    int freeFingerId() const;

    /// Screen pixels, origin bottom-left, from a point in window coordinates.
    engine::Vec2 fromWindow(float x, float y) const;
    /// Screen pixels from a point normalised to the window (0..1, y down).
    engine::Vec2 fromNormalised(float x, float y) const;

    engine::Engine& engine_;
    Input& input_;
    int windowWidth_;
    int windowHeight_;
    /// Arrived since the last input step, or held back from it, in arrival order.
    std::vector<TouchUpdate> pendingTouches_;
    std::vector<std::pair<std::string, bool>> pendingKeys_;
    std::optional<Held> mouse_;
    std::map<FingerKey, Held> fingers_;
    std::map<std::string, std::set<std::int32_t>, std::less<>> keyHolders_;
    /// Each pad's axes away from 0, and the axes changed since the last input step.
    std::map<std::int32_t, std::map<std::string, float>> padAxes_;
    std::set<std::string, std::less<>> changedAxes_;
    SdlGamepads gamepads_;
};

}  // namespace input
