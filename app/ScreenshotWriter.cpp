/*
 * Draws pictures through a window that the first write creates and later ones reuse. A
 * std::runtime_error from drawing comes back as a text, like a failed save.
 */
#include "ScreenshotWriter.h"

#include <cstdlib>
#include <stdexcept>

#include "WindowView.h"

namespace app {

ScreenshotWriter::ScreenshotWriter(engine::Engine& engine, int width, int height)
    : engine_(engine), width_(width), height_(height) {}

// Defined here, where WindowView is complete, as unique_ptr needs to delete it.
ScreenshotWriter::~ScreenshotWriter() = default;

std::optional<std::string> ScreenshotWriter::write(const std::filesystem::path& file) {
    try {
        if (!view_) {
            // The 0 keeps a driver already set in the environment.
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            view_ = std::make_unique<WindowView>(
                engine_, render::GlWindow::Options{"stuntcar", width_, height_, true});
        }
        view_->draw();
        if (!view_->screenshot(file)) return "cannot write the picture";
    } catch (const std::runtime_error& e) {
        return std::string("cannot draw: ") + e.what();
    }
    return std::nullopt;
}

}  // namespace app
