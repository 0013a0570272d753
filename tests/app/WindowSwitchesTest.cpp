// The window's own keys on a real window, drawn offscreen: F11 and Alt+Enter switch desktop
// fullscreen and the store remembers it; the sizes the window takes out of fullscreen are
// remembered, those of fullscreen are not; the game never hears the switch keys.
#include <SDL.h>

#include <gtest/gtest.h>

#include "WindowPreferences.h"
#include "WindowSwitches.h"
#include "engine/Engine.h"
#include "render/GlWindow.h"
#include "store/KeyValueStore.h"

namespace {

using app::WindowPreferences;

SDL_Event keyDown(SDL_Keycode code, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

SDL_Event sizeChanged() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    return e;
}

class WindowSwitchesTest : public ::testing::Test {
protected:
    store::KeyValueStore& store() { return engine_.service<store::KeyValueStore>(); }

    engine::Engine engine_{engine::EngineSettings{}};
    WindowPreferences preferences_{store()};
    render::GlWindow window_{{"switches", 800, 500, true}};
    app::WindowSwitches switches_{window_, preferences_};
};

TEST_F(WindowSwitchesTest, F11AndAltEnterSwitchFullscreenAndTheStoreRemembersIt) {
    EXPECT_TRUE(switches_.handle(keyDown(SDLK_F11)));
    EXPECT_TRUE(window_.fullscreen());
    EXPECT_TRUE(preferences_.fullscreen());
    EXPECT_TRUE(switches_.handle(keyDown(SDLK_F11, KMOD_NONE, 1)));  // held: no second switch
    EXPECT_TRUE(window_.fullscreen());
    EXPECT_TRUE(switches_.handle(keyDown(SDLK_RETURN, KMOD_LALT)));
    EXPECT_FALSE(window_.fullscreen());
    EXPECT_FALSE(preferences_.fullscreen());
    EXPECT_TRUE(switches_.handle(keyDown(SDLK_KP_ENTER, KMOD_RALT)));
    EXPECT_TRUE(window_.fullscreen());

    // Enter alone, or with another modifier, is the game's.
    EXPECT_FALSE(switches_.handle(keyDown(SDLK_RETURN)));
    EXPECT_FALSE(switches_.handle(keyDown(SDLK_RETURN, KMOD_LCTRL)));
    EXPECT_TRUE(window_.fullscreen());
}

TEST_F(WindowSwitchesTest, OnlyTheSizesOutOfFullscreenAreRemembered) {
    SDL_SetWindowSize(window_.sdlWindow(), 700, 400);
    EXPECT_FALSE(switches_.handle(sizeChanged()));  // the game's too: it re-lays its pages out
    EXPECT_EQ(store().getInt(WindowPreferences::kWidthKey), 700);
    EXPECT_EQ(store().getInt(WindowPreferences::kHeightKey), 400);

    switches_.handle(keyDown(SDLK_F11));
    switches_.handle(sizeChanged());
    EXPECT_EQ(store().getInt(WindowPreferences::kWidthKey), 700);
    switches_.handle(keyDown(SDLK_F11));
    EXPECT_FALSE(window_.fullscreen());
    EXPECT_EQ(window_.size().width, 700) << "back to the size before";
}

}  // namespace
