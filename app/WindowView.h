#pragma once

#include <filesystem>
#include <memory>

#include "render/FrameThrottle.h"
#include "render/GlRenderer.h"
#include "render/GlWindow.h"
#include "ui/UiDrawList.h"

namespace engine {
class Engine;
}  // namespace engine

namespace app {

/// What the player sees of an engine: a window with the world drawn from the drawing camera,
/// the cars' shadows on the physics world's ground, and the UI over it.
class WindowView {
public:
    /// Throws std::runtime_error when there is no window, no OpenGL 3.3 or no font.
    WindowView(engine::Engine& engine, const render::GlWindow::Options& options);

    /// Lays the engine's screen out at the window's drawable size; call before each frame runs,
    /// so that touches and the UI meet the same layout.
    void fitScreen();
    /// Draws the frame the engine ran last.
    void draw();
    /// The picture drawn last, as a PNG; call before `present`.
    bool screenshot(const std::filesystem::path& file) const;
    /// Shows the picture; the driver is kept at most a frame behind.
    void present();

    render::GlWindow& window() { return window_; }

private:
    engine::Engine& engine_;
    render::GlWindow window_;
    render::GlRenderer renderer_;
    ui::UiDrawList ui_;
    render::FrameThrottle throttle_;
};

}  // namespace app
