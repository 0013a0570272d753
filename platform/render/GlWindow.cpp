#include "render/GlWindow.h"

#include <stdexcept>
#include <string_view>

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

}  // namespace

GlWindow::Video::Video() {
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
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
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

int GlWindow::refreshRate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_.get(), &mode) != 0) return 0;
    return mode.refresh_rate;
}

void GlWindow::makeCurrent() {
    if (SDL_GL_MakeCurrent(window_.get(), context_.get()) != 0)
        fail("cannot make the OpenGL context current");
}

void GlWindow::swap() {
    SDL_GL_SwapWindow(window_.get());
}

}  // namespace render
