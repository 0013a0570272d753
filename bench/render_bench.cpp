// Drawing the level scene with the game's own content at 1280 x 720 in an offscreen OpenGL
// context: a frame of the largest level as the window build draws it (sky, every shown mesh
// with its materials, shadows, sprites, and a heads-up display of 40 quads), beside a bare
// OpenGL loop drawing the same meshes from the same vertex arrays with one plain shader and no
// walk over the engine, so the ratio shows what the renderer adds; and the world alone, without
// the display, for the ratio over the same meshes.
//
// Target: a frame <= 16.7 ms (60 fps) under Mesa llvmpipe on 2 cores. Run with
// SDL_VIDEODRIVER=offscreen (and taskset -c 0,1 for 2 cores); each frame ends in glFinish so
// the software rasteriser's work is counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "AutopilotAtTheWheel.h"
#include "GameSetUp.h"
#include "engine/Engine.h"
#include "engine/StateValues.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/lvlSelection.h"
#include "render/Cameras.h"
#include "render/Drawables.h"
#include "render/GlMeshes.h"
#include "render/GlProgram.h"
#include "render/GlRenderer.h"
#include "render/GlWindow.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "ui/UiQuad.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kLevel = 12;
/// Into the level past its intro, the car driving.
constexpr int kFramesBeforeDrawing = 600;
constexpr int kHudQuads = 40;

using Clock = std::chrono::steady_clock;

/// The level scene driven by the autopilot, and a hidden window to draw it in.
struct DrawnLevel {
    DrawnLevel()
        : window({"render bench", kWidth, kHeight, true}), engine(settings()), renderer(engine) {
        engine.log().setEchoToStderr(false);
        app::installEverything(engine, values);
        engine.setScreenSize(kWidth, kHeight);
        game::lvlSelection::lvnum = kLevel;
        game::lvlSelection::carNum = 1;
        engine.startScene(game::MenuLoading::IngameScene);
        const app::AutopilotAtTheWheel driver(engine);
        for (int i = 0; i < kFramesBeforeDrawing; ++i) engine.runFrame(kFrame);
    }
    static engine::EngineSettings settings() {
        engine::EngineSettings s;
        s.contentDir = STUNTCAR_CONTENT_DIR;
        return s;
    }

    render::GlWindow window;
    engine::StateValues values;
    engine::Engine engine;
    render::GlRenderer renderer;
};

std::vector<ui::UiQuad> hud() {
    std::vector<ui::UiQuad> quads;
    for (int i = 0; i < kHudQuads; ++i) {
        const auto x = static_cast<float>(20 + (i % 10) * 120);
        const auto y = static_cast<float>(20 + (i / 10) * 160);
        quads.push_back({{x, y}, {x + 100, y + 60}, {0, 0}, {1, 1}, {1, 1, 1, 0.6f}, nullptr});
    }
    return quads;
}

void report(benchmark::State& state, std::vector<double>& frames, std::size_t draws) {
    std::sort(frames.begin(), frames.end());
    const double median = frames[frames.size() / 2];
    state.counters["median_ms"] = median * 1e3;
    state.counters["p99_ms"] = frames[frames.size() * 99 / 100] * 1e3;
    state.counters["fps"] = 1.0 / median;
    state.counters["draws"] = static_cast<double>(draws);
}

void BM_DrawLevelFrame(benchmark::State& state) {
    DrawnLevel level;
    const std::vector<ui::UiQuad> quads = hud();
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = Clock::now();
        level.renderer.draw(kWidth, kHeight);
        level.renderer.drawUi(quads, kWidth, kHeight);
        glFinish();
        frames.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::size_t draws = 0;
    for (render::MeshRenderer* r : level.engine.service<render::Drawables>().meshes())
        draws += static_cast<std::size_t>(
            std::count_if(r->drawnMaterials().begin(), r->drawnMaterials().end(),
                          [](const auto& m) { return m != nullptr; }));
    report(state, frames, draws);
    state.SetLabel("level " + std::to_string(kLevel));
}
BENCHMARK(BM_DrawLevelFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

/// The world alone (no heads-up display): the renderer's side of the comparison with the bare
/// loop below, which draws those same meshes.
void BM_DrawLevelWorld(benchmark::State& state) {
    DrawnLevel level;
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = Clock::now();
        level.renderer.draw(kWidth, kHeight);
        glFinish();
        frames.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    report(state, frames, level.engine.service<render::Drawables>().meshes().size());
    state.SetLabel("level " + std::to_string(kLevel));
}
BENCHMARK(BM_DrawLevelWorld)->Unit(benchmark::kMillisecond)->Iterations(300);

constexpr std::string_view kBareVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
out vec3 vNormal;
void main() {
    vNormal = mat3(uModel) * aNormal;
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

constexpr std::string_view kBareFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    float light = 0.5 + 0.5 * max(normalize(vNormal).y, 0.0);
    fragColor = vec4(uColor.rgb * light, 1.0);
}
)";

/// One draw of the bare loop, gathered once before timing.
struct BareDraw {
    unsigned int vertexArray;
    int indexCount;
    glm::mat4 model;
    engine::Color color;
};

void BM_BareOpenGl(benchmark::State& state) {
    DrawnLevel level;
    level.renderer.draw(kWidth, kHeight);  // builds every mesh the level shows
    std::vector<BareDraw> draws;
    for (render::MeshRenderer* r : level.engine.service<render::Drawables>().meshes()) {
        const render::GlMesh& mesh = level.renderer.meshes().get(r->mesh());
        for (const auto& material : r->drawnMaterials())
            if (material && mesh.indexCount > 0)
                draws.push_back({mesh.vertexArray, mesh.indexCount, r->transform().localToWorld(),
                                 material->color()});
    }
    const auto view = level.engine.service<render::Cameras>().view(kWidth, kHeight);
    const glm::mat4 viewProjection = view->projection * view->view;
    const render::GlProgram program(kBareVertex, kBareFragment);
    const int model = program.uniform("uModel");
    const int color = program.uniform("uColor");

    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = Clock::now();
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glClearColor(0.7f, 0.8f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        program.use();
        glUniformMatrix4fv(program.uniform("uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(viewProjection));
        for (const BareDraw& d : draws) {
            glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(d.model));
            glUniform4f(color, d.color.r, d.color.g, d.color.b, d.color.a);
            glBindVertexArray(d.vertexArray);
            glDrawElements(GL_TRIANGLES, d.indexCount, GL_UNSIGNED_INT, nullptr);
        }
        glFinish();
        frames.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    report(state, frames, draws.size());
    state.SetLabel("level " + std::to_string(kLevel));
}
BENCHMARK(BM_BareOpenGl)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
