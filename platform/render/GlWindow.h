#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

struct SDL_Window;

namespace render {

/// An SDL window with an OpenGL 3.3 core context made current on the calling thread, vsync
/// requested. It polls no events: the program's loop owns SDL's event queue.
///
/// With SDL_VIDEODRIVER=offscreen it needs no display; a hidden window draws all the same, so
/// tests and screenshots can open one anywhere.
class GlWindow {
public:
    struct Options {
        std::string title;
        /// In screen coordinates; the drawable size in pixels may differ on a high-density
        /// display.
        int width = 1280;
        int height = 720;
        bool hidden = false;
        /// Opens over the whole display (desktop fullscreen); `width` x `height` is then the size
        /// it returns to when it leaves fullscreen.
        bool fullscreen = false;
    };

    struct Size {
        int width = 0;
        int height = 0;
    };

    /// Throws std::runtime_error with SDL's reason when the window or the context cannot be
    /// made, or the context is older than OpenGL 3.3.
    explicit GlWindow(const Options& options);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* sdlWindow() const { return window_.get(); }
    /// SDL's id of the window, as its events carry it.
    std::uint32_t id() const;
    /// The size of the area drawn into, in pixels; follows resizes.
    Size drawableSize() const;
    /// The window's size in screen coordinates, as its events and Options give it.
    Size size() const;
    bool fullscreen() const;
    /// Desktop fullscreen (the display keeps its mode), or back to the window's size before;
    /// false, with SDL's reason in SDL_GetError, when the system refuses.
    bool setFullscreen(bool fullscreen);
    /// The area of the first display that windows may take (the desktop less its panels), in
    /// screen coordinates; none when SDL's video is not started or the display does not say.
    static std::optional<Size> usableArea();
    /// Whether swaps wait for the display's refresh: vsync is asked for, never required. The
    /// offscreen driver accepts it but has no display to wait for, so it counts as refused.
    bool vsync() const { return vsync_; }
    /// The refresh rate of the display the window is on, in Hz; 0 when it does not say.
    int refreshRate() const;
    /// Shows `rgba` (width x height x 4 bytes: R, G, B, A, rows from the top) as the window's
    /// icon. A window without its icon still plays, so a refused one is no error.
    void setIcon(int width, int height, std::span<const std::uint8_t> rgba);
    void makeCurrent();
    /// Shows what was drawn since the last swap.
    void swap();

private:
    /// Holds SDL's video subsystem for the window's life (SDL counts the holders).
    struct Video {
        Video();
        ~Video();
        Video(const Video&) = delete;
        Video& operator=(const Video&) = delete;
    };
    struct WindowDeleter {
        void operator()(SDL_Window* window) const;
    };
    struct ContextDeleter {
        void operator()(void* context) const;
    };

    Video video_;
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<void, ContextDeleter> context_;
    bool vsync_ = false;
};

}  // namespace render
