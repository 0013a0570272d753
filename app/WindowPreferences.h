#pragma once

#include <optional>
#include <string_view>

#include "render/GlWindow.h"

namespace store {
class KeyValueStore;
}  // namespace store

namespace app {

/// The window as the player left it, kept in the game's store under keys of its own (the
/// game's keys have no dot, so these never meet one): the size it last had out of fullscreen,
/// in screen coordinates, and whether it was fullscreen.
class WindowPreferences {
public:
    static constexpr std::string_view kWidthKey = "window.width";
    static constexpr std::string_view kHeightKey = "window.height";
    static constexpr std::string_view kFullscreenKey = "window.fullscreen";
    static constexpr render::GlWindow::Size kDefaultSize{1280, 720};
    /// The smallest window the pages still fit in.
    static constexpr render::GlWindow::Size kSmallestSize{640, 360};

    explicit WindowPreferences(store::KeyValueStore& store) : store_(store) {}

    /// The stored size, at least `kSmallestSize` and at most `usable` (the display's usable
    /// area, when it tells), the smallest size winning over a smaller display. The default size
    /// when none is stored or what is stored is no size (a side missing, 0 or less).
    render::GlWindow::Size size(std::optional<render::GlWindow::Size> usable) const;
    bool fullscreen() const;

    void saveSize(render::GlWindow::Size size);
    void saveFullscreen(bool fullscreen);

private:
    store::KeyValueStore& store_;
};

}  // namespace app
