// Particles drawn by the OpenGL renderer offscreen: facing the camera in their blend mode,
// behind the world where it hides them, left out at the lens, fading into the fog, and in one
// draw call per blend mode however many systems there are.
#include <gtest/gtest.h>

#include "GlFixture.h"
#include "engine/SceneObject.h"
#include "render/Environment.h"
#include "render/GlParticles.h"
#include "render/ParticleSystem.h"

namespace {

using engine::Color;
using engine::Vec3;
using render::ParticleSystem;
using testing_support::Image;

class GlParticlesTest : public render_testing::GlFixture {
protected:
    /// One still particle a metre across at `at`, living long enough for any test.
    ParticleSystem& one(const std::string& name, Vec3 at, ParticleSystem::Blend blend,
                        ParticleSystem::Look look, Color color) {
        engine::SceneObject& o = object(name);
        o.transform().setPosition(at);
        auto& s = o.addComponent<ParticleSystem>();
        s.burst = 1;
        s.speed = {0, 0};
        s.lifetime = {100, 100};
        s.startSize = s.endSize = 1.0f;
        s.colors = {color};
        s.blend = blend;
        s.look = look;
        return s;
    }

    static int brightness(const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; }
};

TEST_F(GlParticlesTest, AddedGlowAndPaperSquaresFaceTheCameraAndHideBehindTheWorld) {
    lookFrom({0, 0, -10}, {0, 0, 0});
    mesh("Wall", box({2, 2, 0.2f}), {material({0.3f, 0.3f, 0.3f, 1})}, {2.5f, 0, 1});
    const Image before = drawn();
    one("Glow", {-2.5f, 0, 0}, ParticleSystem::Blend::Additive, ParticleSystem::Look::Dot,
        {1, 0.6f, 0.2f, 1});
    one("Paper", {0, 0, 0}, ParticleSystem::Blend::Alpha, ParticleSystem::Look::Square,
        {0.9f, 0.1f, 0.1f, 1});
    one("Hidden", {2.5f, 0, 3}, ParticleSystem::Blend::Alpha, ParticleSystem::Look::Square,
        {0.9f, 0.1f, 0.1f, 1});
    // Right in front of the lens: left out, or it would cover the picture.
    one("Lens", {0, 0, -9.7f}, ParticleSystem::Blend::Alpha, ParticleSystem::Look::Square,
        {0.9f, 0.1f, 0.1f, 1});
    frames(1);
    const Image after = drawn();

    const auto [gx, gy] = onScreen({-2.5f, 0, 0});
    const auto glowBefore = rgb(before, gx, gy);
    const auto glow = rgb(after, gx, gy);
    for (std::size_t c = 0; c < 3; ++c) EXPECT_GE(glow[c], glowBefore[c]) << "light only adds";
    EXPECT_GT(brightness(glow), brightness(glowBefore) + 60);

    const auto [px, py] = onScreen({0, 0, 0});
    const auto paper = rgb(after, px, py);
    EXPECT_NEAR(paper[0], 230, 4);
    EXPECT_NEAR(paper[1], 26, 4);
    EXPECT_NEAR(paper[2], 26, 4);

    const auto [hx, hy] = onScreen({2.5f, 0, 1});
    EXPECT_EQ(rgb(after, hx, hy), rgb(before, hx, hy)) << "behind the wall";

    // Four systems, one of them at the lens, two blend modes: two draw calls.
    const auto view = cameras().view(kWidth, kHeight);
    render::GlParticles particles(engine_);
    particles.draw(view->view, view->projection * view->view, 100.0f, 400.0f);
    EXPECT_EQ(particles.quadCount(), 3u);
    EXPECT_EQ(particles.drawCalls(), 2);
}

TEST_F(GlParticlesTest, FadeIntoTheFogWithDistance) {
    lookFrom({0, 0, -10}, {0, 0, 0});
    auto& sky = object("Sky").addComponent<render::Environment>();
    render::Environment::Look look;
    look.fogEnd = 40.0f;
    sky.setLook(look);
    const Image before = drawn();
    for (const Vec3 at : {Vec3{0, 0, 0}, Vec3{8, 0, 40}})
        one("Spark", at, ParticleSystem::Blend::Alpha, ParticleSystem::Look::Square,
            {0.1f, 0.1f, 0.9f, 1});
    frames(1);
    const Image after = drawn();
    const auto [nx, ny] = onScreen({0, 0, 0});
    EXPECT_GT(rgb(after, nx, ny)[2] - rgb(after, nx, ny)[0], 150) << "near: clear";
    EXPECT_NE(rgb(after, nx, ny), rgb(before, nx, ny));
    const auto [fx, fy] = onScreen({8, 0, 40});
    EXPECT_EQ(rgb(after, fx, fy), rgb(before, fx, fy)) << "far: gone in the fog";
}

}  // namespace
