/*
 * Opens and closes SDL game controllers and translates their buttons, axes and raw values into the
 * names and ranges the game uses. The open pads are kept by instance id, while the translations
 * are static and need no open pad.
 */
#include "SdlGamepads.h"

#include <algorithm>
#include <string>

#include <SDL.h>

#include "engine/Log.h"

namespace input {

SdlGamepads::SdlGamepads() : started_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    if (!started_) engine::log(std::string("playing without gamepads: ") + SDL_GetError());
}

SdlGamepads::~SdlGamepads() {
    // The pads must close while the subsystem still runs; left to the member's own destruction,
    // they would close after SDL_QuitSubSystem.
    pads_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepads::Closer::operator()(_SDL_GameController* pad) const {
    SDL_GameControllerClose(pad);
}

void SdlGamepads::plug(int deviceIndex) {
    // A device index shifts as pads come and go, whereas the instance id stays with the pad and is
    // what its removal event carries.
    if (pads_.contains(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    pads_.emplace(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)), pad);
}

void SdlGamepads::unplug(std::int32_t instanceId) {
    pads_.erase(instanceId);
}

std::string_view SdlGamepads::keyFor(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "return";
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START:
            return "escape";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "right";
        default:
            return "";
    }
}

std::string SdlGamepads::axisName(int axis) {
    const char* name =
        SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis));
    // SDL returns null for an axis it does not know, and a std::string must not be built from
    // null.
    return name ? name : "";
}

// Dividing by 32767 makes full positive exactly 1, but -32768 lands just below -1 and is clamped.
float SdlGamepads::axisValue(std::int16_t raw) {
    // SDL's range is -32768..32767; triggers use only 0..32767.
    return std::max(static_cast<float>(raw) / 32767.0f, -1.0f);
}

}  // namespace input
