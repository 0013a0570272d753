#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;
}  // namespace engine

namespace app {

class WindowView;

/// Draws the frame an engine ran last into a hidden window and writes it out as a PNG. The
/// window is made at the first picture; a headless run never needs a display.
class ScreenshotWriter {
public:
    ScreenshotWriter(engine::Engine& engine, int width, int height);
    ~ScreenshotWriter();
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    /// None when the picture was written, else why not.
    std::optional<std::string> write(const std::filesystem::path& file);

private:
    engine::Engine& engine_;
    int width_;
    int height_;
    std::unique_ptr<WindowView> view_;
};

}  // namespace app
