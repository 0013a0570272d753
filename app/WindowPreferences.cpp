/*
 * Keeps the window's size and fullscreen flag in the key-value store. Sizes are checked on both
 * ways: saving skips impossible ones, and reading falls back to the default and then fits the
 * result to the display.
 */
#include "WindowPreferences.h"

#include <algorithm>

#include "store/KeyValueStore.h"

namespace app {

namespace {

// The minimum is applied last so that it wins: stored 1280, usable 500 and smallest 640 give 500,
// then 640.
int fit(int stored, int usable, int smallest) {
    return std::max(std::min(stored, usable), smallest);
}

}  // namespace

render::GlWindow::Size WindowPreferences::size(std::optional<render::GlWindow::Size> usable) const {
    render::GlWindow::Size size{store_.getInt(kWidthKey, 0), store_.getInt(kHeightKey, 0)};
    if (size.width <= 0 || size.height <= 0) size = kDefaultSize;
    // With no usable area known, the size is its own upper limit and only the minimum can change
    // it.
    const render::GlWindow::Size most = usable.value_or(size);
    return {fit(size.width, most.width, kSmallestSize.width),
            fit(size.height, most.height, kSmallestSize.height)};
}

bool WindowPreferences::fullscreen() const {
    return store_.getInt(kFullscreenKey, 0) != 0;
}

void WindowPreferences::saveSize(render::GlWindow::Size size) {
    // A side of 0 or less is not saved, so the last real size stays stored.
    if (size.width <= 0 || size.height <= 0) return;
    // A resize's events come in a stream: the store is written only when the size is new.
    if (store_.getInt(kWidthKey) == size.width && store_.getInt(kHeightKey) == size.height) return;
    store_.setInt(kWidthKey, size.width);
    store_.setInt(kHeightKey, size.height);
}

void WindowPreferences::saveFullscreen(bool fullscreen) {
    store_.setInt(kFullscreenKey, fullscreen ? 1 : 0);
}

}  // namespace app
