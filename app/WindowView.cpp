/*
 * Ties an engine to its window, reading the drawable size afresh in each call, so a resize needs
 * no handling here.
 */
#include "WindowView.h"

#include "PhysicsGround.h"
#include "engine/Engine.h"
#include "render/Screenshot.h"

namespace app {

// Members are built in declaration order, so window_ exists before renderer_ and outlives it on
// destruction.
WindowView::WindowView(engine::Engine& engine, const render::GlWindow::Options& options)
    : engine_(engine), window_(options), renderer_(engine) {
    renderer_.setGroundProbe(PhysicsGround(engine));
}

void WindowView::fitScreen() {
    const render::GlWindow::Size size = window_.drawableSize();
    engine_.setScreenSize(size.width, size.height);
}

void WindowView::draw() {
    const render::GlWindow::Size size = window_.drawableSize();
    renderer_.draw(size.width, size.height);
    renderer_.drawUi(ui_.build(engine_), size.width, size.height);
}

void WindowView::present() {
    // Swapping comes first, so the throttle is told of a frame already submitted.
    window_.swap();
    throttle_.frameSubmitted();
}

bool WindowView::screenshot(const std::filesystem::path& file) const {
    const render::GlWindow::Size size = window_.drawableSize();
    return render::writeScreenshot(file, size.width, size.height);
}

}  // namespace app
