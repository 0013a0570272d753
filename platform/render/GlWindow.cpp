#include "render/GlWindow.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include <malloc.h>
#include <sched.h>

#include <SDL.h>
#include <epoxy/gl.h>

namespace render {

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

bool isOffscreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string_view(driver) == "offscreen";
}

/// Mesa's software rasteriser starts one thread per core it may run on. On a few cores the
/// calling thread, which shades the vertices, competes with them, and a frame waits for the
/// last tile of the slowest; one thread more than the cores shares the tiles out finer and
/// steadies the slow frames. Set only when the user has not, and before the driver starts.
void chooseRasteriserThreads() {
    constexpr int kFewCores = 4;
    if (std::getenv("LP_NUM_THREADS")) return;
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof(cores), &cores) != 0) return;
    const int count = CPU_COUNT(&cores);
    if (count < 1 || count > kFewCores) return;
    setenv("LP_NUM_THREADS", std::to_string(count + 1).c_str(), 0);
}

/// The software rasteriser allocates a frame's bins (a few megabytes, in blocks) and frees them
/// when the frame is drawn. By default the allocator hands the freed top of the heap back to the
/// system each time and takes it again the next frame, faulting every page in anew: a cost on
/// every frame, and an uneven one. Keeping up to this much free on the heap stops that.
void keepFreedFrameMemory() {
    constexpr int kKeptBytes = 64 << 20;
    mallopt(M_TRIM_THRESHOLD, kKeptBytes);
}

}  // namespace

GlWindow::Video::Video() {
    chooseRasteriserThreads();
    keepFreedFrameMemory();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("cannot start SDL video");
}

GlWindow::Video::~Video() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlWindow::WindowDeleter::operator()(SDL_Window* window) const {
    SDL_DestroyWindow(window);
}

void GlWindow::ContextDeleter::operator()(void* context) const {
    SDL_GL_DeleteContext(context);
}

GlWindow::GlWindow(const Options& options) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The flat shadows mark the pixels they have darkened.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    const Uint32 fullscreen = options.fullscreen ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : 0u;
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN) | fullscreen;
    window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options.width, options.height, flags));
    if (!window_) fail("cannot open a window");
    context_.reset(SDL_GL_CreateContext(window_.get()));
    if (!context_) fail("cannot create an OpenGL 3.3 core context");
    makeCurrent();
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33)
        throw std::runtime_error("OpenGL 3.3 core is needed, the driver gives version " +
                                 std::to_string(epoxy_gl_version()));
    vsync_ = SDL_GL_SetSwapInterval(1) == 0 && !isOffscreen();
}

GlWindow::~GlWindow() = default;

std::uint32_t GlWindow::id() const {
    return SDL_GetWindowID(window_.get());
}

GlWindow::Size GlWindow::drawableSize() const {
    Size size;
    SDL_GL_GetDrawableSize(window_.get(), &size.width, &size.height);
    return size;
}

GlWindow::Size GlWindow::size() const {
    Size size;
    SDL_GetWindowSize(window_.get(), &size.width, &size.height);
    return size;
}

bool GlWindow::fullscreen() const {
    return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool GlWindow::setFullscreen(bool fullscreen) {
    return SDL_SetWindowFullscreen(window_.get(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) ==
           0;
}

std::optional<GlWindow::Size> GlWindow::usableArea() {
    SDL_Rect area{};
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDisplayUsableBounds(0, &area) != 0 ||
        area.w <= 0 || area.h <= 0)
        return std::nullopt;
    return Size{area.w, area.h};
}

int GlWindow::refreshRate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_.get(), &mode) != 0) return 0;
    return mode.refresh_rate;
}

void GlWindow::setIcon(int width, int height, std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return;
    // SDL copies the pixels and never writes through the pointer.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height,
                                           32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window_.get(), surface);
    SDL_FreeSurface(surface);
}

void GlWindow::makeCurrent() {
    if (SDL_GL_MakeCurrent(window_.get(), context_.get()) != 0)
        fail("cannot make the OpenGL context current");
}

void GlWindow::swap() {
    SDL_GL_SwapWindow(window_.get());
}

}  // namespace render
