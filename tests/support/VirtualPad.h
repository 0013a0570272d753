#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

namespace testing_support {

/// A gamepad made by SDL's virtual joystick driver, plugged in on construction and pulled out
/// by `unplug` (or on destruction): SDL announces it and reports its buttons and axes like a
/// real pad's, in the events the next poll of SDL's queue finds. Needs SDL's game-controller
/// subsystem started.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc pad{};
        pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        pad.naxes = SDL_CONTROLLER_AXIS_MAX;
        pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        pad.name = "Test pad";
        const int index = SDL_JoystickAttachVirtualEx(&pad);
        EXPECT_GE(index, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index);
        EXPECT_NE(joystick_, nullptr) << SDL_GetError();
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    /// SDL's SDL_GameControllerButton, down or up.
    void button(SDL_GameControllerButton which, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, which, down ? 1 : 0), 0)
            << SDL_GetError();
    }
    /// A stick's -1..1 or a trigger's 0..1.
    void axis(SDL_GameControllerAxis which, float value) {
        // The driver's triggers span the whole raw range, rest at its bottom.
        const bool trigger =
            which == SDL_CONTROLLER_AXIS_TRIGGERLEFT || which == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        const float raw = trigger ? value * 65535.0f - 32768.0f
                                  : (value < 0.0f ? value * 32768.0f : value * 32767.0f);
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick_, which, static_cast<Sint16>(raw)), 0)
            << SDL_GetError();
    }
    void unplug() {
        if (!joystick_) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

private:
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace testing_support
