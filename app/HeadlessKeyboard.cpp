/*
 * Feeds made-up SDL key events to the window's own input handler, so scripted keys take the same
 * path as real ones.
 */
#include "HeadlessKeyboard.h"

#include <SDL.h>

#include "engine/Engine.h"

namespace app {

HeadlessKeyboard::HeadlessKeyboard(engine::Engine& engine)
    : events_(engine, engine.screenWidth(), engine.screenHeight()), controls_(engine) {}

bool HeadlessKeyboard::isWindowName(std::string_view name) {
    const std::string text(name);
    const SDL_Keycode code = SDL_GetKeyFromName(text.c_str());
    // SDL finds names in any case; the round trip accepts only keyName's spelling, so "Up" is
    // refused and "up" passes.
    return code != SDLK_UNKNOWN && input::SdlInput::keyName(code) == text;
}

void HeadlessKeyboard::send(const std::string& name, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
    events_.handle(event);
}

}  // namespace app
