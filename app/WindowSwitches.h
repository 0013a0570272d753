#pragma once

union SDL_Event;

namespace render {
class GlWindow;
}  // namespace render

namespace app {

class WindowPreferences;

/// The window's own keys and its memory: F11 or Alt+Enter switches desktop fullscreen on and
/// off, and each change of fullscreen, and each size the window takes out of fullscreen, goes
/// to the preferences for the next start.
class WindowSwitches {
public:
    WindowSwitches(render::GlWindow& window, WindowPreferences& preferences)
        : window_(window), preferences_(preferences) {}

    /// Takes one event of the window; true when it was a switch key's, which the game then never
    /// sees (so Alt+Enter presses no button).
    bool handle(const SDL_Event& event);

private:
    void toggleFullscreen();

    render::GlWindow& window_;
    WindowPreferences& preferences_;
};

}  // namespace app
