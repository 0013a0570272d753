/*
 * Switches fullscreen from the keyboard and records the window's size and mode in the preferences.
 * handle returns true only for a switch key press, which tells the caller that the event was used
 * here.
 */
#include "WindowSwitches.h"

#include <string>

#include <SDL.h>

#include "WindowPreferences.h"
#include "engine/Log.h"
#include "render/GlWindow.h"

namespace app {

namespace {

// Enter needs Alt, either one, while F11 works with or without modifiers.
bool isSwitchKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    const bool enter = code == SDLK_RETURN || code == SDLK_KP_ENTER;
    return code == SDLK_F11 || (enter && (key.keysym.mod & KMOD_ALT) != 0);
}

}  // namespace

bool WindowSwitches::handle(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && isSwitchKey(event.key)) {
        // Holding the key switches once.
        if (event.key.repeat == 0) toggleFullscreen();
        // Repeats count as handled too, although they do not toggle.
        return true;
    }
    // Sizes are saved only out of fullscreen, so the windowed size survives a switch.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
        !window_.fullscreen())
        preferences_.saveSize(window_.size());
    return false;
}

void WindowSwitches::toggleFullscreen() {
    const bool fullscreen = !window_.fullscreen();
    if (!window_.setFullscreen(fullscreen)) {
        engine::log(std::string("the window stays as it is: ") + SDL_GetError());
        return;
    }
    // Saved only after the switch succeeded, so the stored mode matches the window.
    preferences_.saveFullscreen(fullscreen);
}

}  // namespace app
