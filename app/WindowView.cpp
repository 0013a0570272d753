#include "WindowView.h"

#include "engine/Engine.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "render/Screenshot.h"

namespace app {

namespace {

/// How far below a shadow's object the ground is looked for.
constexpr float kShadowReach = 30.0f;

}  // namespace

WindowView::WindowView(engine::Engine& engine, const render::GlWindow::Options& options)
    : engine_(engine), window_(options), renderer_(engine) {
    renderer_.setGroundProbe([this](engine::Vec3 from) { return groundBelow(from); });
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
    window_.swap();
    throttle_.frameSubmitted();
}

bool WindowView::screenshot(const std::filesystem::path& file) const {
    const render::GlWindow::Size size = window_.drawableSize();
    return render::writeScreenshot(file, size.width, size.height);
}

std::optional<float> WindowView::groundBelow(engine::Vec3 from) const {
    auto& world = engine_.service<physics::PhysicsWorld>();
    const engine::Vec3 down{0.0f, -kShadowReach, 0.0f};
    // The first hit may be the shadow's own body: look on below a moving body.
    for (int tries = 0; tries < 3; ++tries) {
        const auto hit = world.raycast(from, from + down);
        if (!hit) return std::nullopt;
        const physics::Rigidbody* body = hit->rigidbody.get();
        if (!body || body->isKinematic()) return hit->point.y;
        from = hit->point + engine::Vec3{0.0f, -0.01f, 0.0f};
    }
    return std::nullopt;
}

}  // namespace app
