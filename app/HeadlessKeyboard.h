#pragma once

#include <string>
#include <string_view>

#include "KeyboardControls.h"
#include "input/SdlInput.h"

namespace engine {
class Engine;
}  // namespace engine

namespace app {

/// The window build's keyboard in a headless run. A key step becomes the event SDL delivers
/// for the key, taken by the window's own input (SdlInput: one change a key per frame, repeats
/// of a held key ignored) and read by KeyboardControls; both take their turn in the input step
/// after the system that made them, so a key step queued for a frame takes effect in it.
class HeadlessKeyboard {
public:
    explicit HeadlessKeyboard(engine::Engine& engine);

    /// Whether `name` is a key as the window names it (SDL's name of the key, in lower case).
    static bool isWindowName(std::string_view name);

    /// Presses (down) or releases the key of that window name; held until released.
    void send(const std::string& name, bool down);

private:
    input::SdlInput events_;
    KeyboardControls controls_;
};

}  // namespace app
